#pragma once
// `ParentalCheckManager`: the parental gate in front of every link that leaves the app. An asker
// calls NewControl with a callback; the gate shows its panel with a fresh question (a small sum,
// parental_question.h) and numbered answer buttons; the first answer pressed calls the asker back
// once, with whether it was the right one, and ends the request. One answer per request, right or
// wrong: a panel that stayed open after a wrong answer would let a child try every button in turn.
//
// A request also ends, without calling back, when the panel is hidden (its cancel button, the
// back key) or the gate is disabled (which hides an open panel). Requests made while one is open are dropped silently.
//
// Against a child tapping at random: a tap on the panel that hits no button (the shade, the box
// around the question) is a wrong answer. An answer counts only when its press began and ended on
// the panel of the request it answers (gate_press_watch.h), and not in the question's first
// quarter second: that is the second tap of a double tap on the button that asked, and answers
// nothing. After a wrong answer the gate stays
// shut for a while (answer_wait.h): requests made meanwhile are dropped silently too, so the
// asker's button does nothing. The wait belongs to the app, not to one gate: a gate made anew (the
// menu loaded again) keeps it.
//
// The overlay is authored: a canvas object with this component, whose first child is the panel.
// The question is written on the text of the first object of its hierarchy named "question"; the
// answers on the texts found in the hierarchies of the objects whose names contain "answer" (case
// ignored, hierarchy order, each text once). Each answer button (a button in those objects'
// hierarchies) calls ButtonAnswer with its label's index. The gate draws above every other canvas.
//
// One gate is in use at a time: the first created becomes `Instance`; a later one removes its own
// object as it is created. The callback is game code: it may destroy or open anything, the gate
// included, and may make the next request at once; the gate is done with the request before it
// calls. What it throws reaches the caller of ButtonAnswer (a button logs it).

#include <any>
#include <array>
#include <cstdint>
#include <vector>

#include "gate/answer_wait.h"
#include "gate/parental_question.h"
#include "platform/core/component.h"
#include "platform/core/delegate.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace Orvelle::Tools {

class ParentalCheckManager : public platform::Component {
  public:
    enum class TypeCheck : int32_t { None = 0, Simple = 1, Datas = 2 };

    using ControlCheck = platform::Delegate<void(bool pass)>;
    using ControlCheck_Datas = platform::Delegate<void(bool pass, const std::vector<std::any>& datas)>;

    // Draws above every other canvas.
    static constexpr int kSortingOrder = 32767;
    // Presses begun this long after a question shows, or later, answer it.
    static constexpr float kSettleSeconds = 0.25f;

    // The gate in use: when none is held, the first one found in the loaded scenes (or none).
    static ParentalCheckManager* Instance();

    // Finds the panel, the question and the answer labels; runs once.
    void Init();
    // Opens a request unless one is open or the gate waits after a wrong answer: shows the panel
    // with a new question.
    void NewControl(ControlCheck check);
    void NewControl(ControlCheck_Datas check, std::vector<std::any> d);
    // An answer button: calls the asker with (id is the right answer's index), then ends the
    // request. Nothing while no request is open, nor for a tap whose press began before it opened.
    void ButtonAnswer(int id);

    // From the watches on the panel (gate_press_watch.h): a pointer went down on the panel or an
    // answer button, it lifted, and a whole tap hit the panel itself.
    void PressBegan(int32_t pointerId);
    void PressEnded(int32_t pointerId);
    void PanelTapped();

    // The wait after wrong answers, shared by every gate.
    static const AnswerWait& Wait() { return wait; }

    TypeCheck Type() const { return type; }
    // The right answer's label index; -1 while no request is open.
    int32_t IdGoodAnswers() const { return idGoodAnswers; }
    const ParentalQuestion& Question() const { return question_; }
    size_t AnswerCount() const { return answer.size(); }

  protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // Back to idle: callbacks and data dropped, no right answer.
    void ResetRequest();
    void Open();
    void CreateAnswers();
    // Ends the request when the panel is hidden (or gone); started with every request.
    void WatchPanel();
    // Puts a press watch on the panel and on every answer button.
    void WatchPresses();
    // Whether the pointer lifting now, in this frame, pressed before the open request began.
    bool LiftedAStalePress();
    void Answer(bool pass);

    static inline platform::Ref<ParentalCheckManager> instance;

    ControlCheck cb;
    ControlCheck_Datas cb_d;
    std::vector<std::any> datas;
    platform::Ref<platform::SceneObject> panel;
    platform::Ref<platform::Text> question;
    std::vector<platform::Ref<platform::Text>> answer;
    int32_t idGoodAnswers = -1;
    TypeCheck type = TypeCheck::None;
    bool init = false;

    ParentalQuestion question_;
    uint64_t request_ = 0;   // counts the requests opened, so that a watcher knows its own
    float openedAt_ = 0.0f;  // game time when the open request showed

    // The pointers down on the panel, each with the request open when it went down (0: none).
    struct Press {
        int32_t pointerId = 0;
        uint64_t request = 0;
        bool down = false;
    };
    std::array<Press, 16> presses_{};
    size_t nextPress_ = 0;  // the slot taken when all are
    // The last lift: in which frame, and whether its press began on the open request.
    uint64_t liftFrame_ = UINT64_MAX;
    bool liftCounts_ = false;

    static inline AnswerWait wait;
};

}  // namespace Orvelle::Tools
