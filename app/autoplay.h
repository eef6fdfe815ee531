#pragma once
// `Autoplay`: --autoplay. A bot that plays the whole game as a young child would: it starts the
// game from the menu, plays every level, watches the closing scene and goes back to the menu.
// It taps through the real input path, with a finger on the scripted backend: a press, and the
// release in the next frame, at the screen point of what it taps (a hiding place where the main
// camera shows it, a UI button at its rectangle; leading_controls.h says which controls it taps).
//
// A pair, as a child plays it: it opens a hiding place, looks at the ghost, opens a second one,
// and waits for the two to be compared before the next pair. It picks from what it remembers
// (child_memory.h: a pair it knows, or the other place of the kind it just saw), and otherwise a
// hiding place it does not remember, at random. It pauses a little before each tap. Every choice
// and pause is drawn from its own generator, seeded with the run's seed, and every wait is on
// the game clock: the same seed in a headless run plays the same game.
//
// The game is finished once the closing scene has been left (the game-ended signal came, and
// another scene is open). A bot that sees no progress (no signal of the game, no transition
// phase, no scene loaded) for kStallSeconds is stuck; Whereabouts() then says where it was.
//
// The bot only reads the game: it never calls game code, and it does nothing between its
// BeforeFrame calls but listen to the game's signals.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "child_memory.h"
#include "leading_controls.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/input/scripted_input_backend.h"
#include "sceneflow/transition.h"

namespace Orvelle::Gloamward {
class LevelManager;
class ObjectGhost;
}  // namespace Orvelle::Gloamward

namespace gloamward::app {

class Autoplay {
  public:
    // A game takes some minutes of game time; a run that is not over in an hour is not playing.
    static constexpr uint64_t kFrameBudget = 60 * 60 * 60;
    static constexpr float kStallSeconds = 60.0f;
    // The chance that a memory fades before the next pair.
    static constexpr float kFadeChance = 0.2f;

    explicit Autoplay(uint32_t seed);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Where its taps come from: the driver of the run's input.
    platform::InputBackend& Input() { return fingers_; }

    // Before every frame: looks at the game, then taps or waits.
    void BeforeFrame();

    bool Finished() const { return finished_; }
    bool Stuck() const;
    int Levels() const { return levels_; }
    int Pairs() const { return pairs_; }
    int Misses() const { return misses_; }
    // The scene, the level and what the bot waits for, as one line.
    std::string Whereabouts() const;

  private:
    enum class Step { Look, AwaitFirst, ChooseSecond, AwaitSecond, AwaitResult, AwaitControl };
    enum class Waiting {
        Starting,
        Transition,
        PlaceAnswer,
        Comparison,
        NoPlace,
        NothingStarts,
        NothingNext,
        NothingLeaves,
        Celebration,
        ControlAnswer,
        LevelNotStarted,
    };

    void Look(float now);
    void StartPair(Orvelle::Gloamward::LevelManager& manager, float now);
    void ChooseSecond(float now);
    void LookForControl(Orvelle::Gloamward::LevelManager* manager, float now);
    // The hiding places the bot may tap now, `except` left out.
    void GatherCandidates(const Orvelle::Gloamward::LevelManager& manager,
                          const Orvelle::Gloamward::ObjectGhost* except);
    Orvelle::Gloamward::ObjectGhost* Candidate(platform::ObjectId place) const;
    // A candidate the bot does not remember, or any candidate, at random; nullptr without one.
    Orvelle::Gloamward::ObjectGhost* PickUnknown();
    void Tap(platform::Vector2 point);
    void Saw(Orvelle::Gloamward::ObjectGhost& place);
    float Think();
    void Progress();

    // Subscribes every handler below to its game signal, or (false) unsubscribes them.
    void ListenToTheGame(bool subscribe);
    void OnLevelStarted(Orvelle::Gloamward::LevelManager& manager);
    void OnPairCompared(Orvelle::Gloamward::ObjectGhost& first, Orvelle::Gloamward::ObjectGhost& second,
                        bool won);
    void OnAnySignal(Orvelle::Gloamward::LevelManager&) { Progress(); }
    void OnPairCounted(Orvelle::Gloamward::LevelManager& manager);
    void OnSelected(Orvelle::Gloamward::ObjectGhost&) { Progress(); }
    void OnStep(Orvelle::Gloamward::LevelManager&, std::size_t) { Progress(); }
    void OnGameEnded();
    void OnTransition(Orvelle::Tools::Transition& screen, Orvelle::Tools::Transition::TransitionState);

    platform::Random random_;
    ChildMemory memory_{kFadeChance};
    platform::ScriptedInputBackend fingers_;

    Step step_ = Step::Look;
    Waiting waiting_ = Waiting::Starting;
    platform::Ref<Orvelle::Gloamward::ObjectGhost> first_;
    platform::Ref<Orvelle::Gloamward::ObjectGhost> second_;
    platform::Ref<Orvelle::Gloamward::ObjectGhost> planned_;    // the second of a pair it knows
    platform::Ref<platform::SceneObject> control_;              // the control tapped last
    platform::Ref<Orvelle::Gloamward::LevelManager> started_;   // the level manager given its level last
    platform::Ref<Orvelle::Tools::Transition> screen_;          // the screen that announced a phase last
    platform::Ref<Orvelle::Gloamward::LevelManager> counted_;   // the last level counted as done
    std::vector<Orvelle::Gloamward::ObjectGhost*> candidates_;  // valid within one BeforeFrame
    LeadingControls controls_;

    float thinkUntil_ = 0.0f;
    float deadline_ = 0.0f;
    float nextControlLook_ = 0.0f;
    float lastProgress_ = 0.0f;
    float endedAt_ = 0.0f;
    int sceneAtTap_ = 0;
    int closingScene_ = 0;  // hash code of the scene open when the game ended
    bool gameEnded_ = false;
    bool finished_ = false;
    int levels_ = 0;
    int pairs_ = 0;
    int misses_ = 0;
};

}  // namespace gloamward::app
