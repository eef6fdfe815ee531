/*
 * Runs one grown-up check at a time: it accepts a request, shows a question on the panel and tells
 * the asker's callback whether the answer was right. NewControl stores the callback and Open shows
 * the question. The press methods, fed by GatePressWatch, decide whether a click may count;
 * ButtonAnswer and PanelTapped lead to Answer, which closes the request and calls back. `type`
 * tells whether a request is open, and `request_` numbers requests so that presses and routines
 * left from an earlier one are recognised. A request that ends without an answer drops its
 * callback uncalled.
 */
#include "gate/parental_check_manager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "gate/gate_press_watch.h"
#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "runtime/game_actions.h"
#include "sceneflow/back_button_register.h"
#include "sceneflow/exit.h"

namespace Orvelle::Tools {
namespace {

bool ContainsIgnoringCase(std::string_view name, std::string_view part) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::search(name.begin(), name.end(), part.begin(), part.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != name.end();
}

// The texts of the hierarchies of every object (from `object` down, depth first) whose name
// contains "answer", each text once, in that order.
void CollectAnswers(const platform::SceneObject& object, std::vector<platform::Ref<platform::Text>>& out) {
    if (!object.IsLive()) return;
    if (ContainsIgnoringCase(object.Name(), "answer")) {
        std::vector<platform::Text*> texts;
        object.GetComponentsInChildren(texts, /*includeInactive=*/true);
        for (platform::Text* text : texts) {
            const platform::Ref<platform::Text> ref(text);
            // The search is needed because matches nest: an object "Answers" already yields the
            // texts under its child "Answer1", which is then visited itself.
            if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        CollectAnswers(object.Child(i), out);
}

float Now() { return platform::Engine::Get().Clock().Time(); }

uint64_t ThisFrame() { return platform::Engine::Get().Clock().FrameCount(); }

void WatchOn(platform::SceneObject& object, ParentalCheckManager& gate, bool panel) {
    auto* watch = object.GetComponent<GatePressWatch>();
    // An existing watch is reused, so running this again does not make one press be reported
    // twice.
    if (watch == nullptr) watch = &object.AddComponent<GatePressWatch>();
    watch->Watch(gate, panel);
}

// The objects of the buttons in the hierarchies of every object whose name contains "answer".
void CollectAnswerButtons(platform::SceneObject& object,
                          std::vector<platform::Ref<platform::SceneObject>>& out) {
    if (!object.IsLive()) return;
    if (ContainsIgnoringCase(object.Name(), "answer")) {
        std::vector<platform::Button*> buttons;
        object.GetComponentsInChildren(buttons, /*includeInactive=*/true);
        for (platform::Button* button : buttons) {
            const platform::Ref<platform::SceneObject> ref(&button->GetSceneObject());
            if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        CollectAnswerButtons(object.Child(i), out);
}

}  // namespace

ParentalCheckManager* ParentalCheckManager::Instance() {
    if (instance.IsNull()) instance = platform::FindObjectOfType<ParentalCheckManager>();
    ParentalCheckManager* gate = instance.Get();
    // The search can find a gate whose OnCreate has not run yet, so it is set up here; Init does
    // its work only once.
    if (gate != nullptr) gate->Init();
    return gate;
}

void ParentalCheckManager::OnCreate() {
    static const bool registered = [] {
        // The wait is class-wide: a world reset (the clock back to zero) forgets it.
        platform::Engine::Get().AddResetHook([] { wait = AnswerWait{}; });
        return true;
    }();
    (void)registered;
    // A second gate removes its whole object before touching `instance`, so the first stays in
    // use. OnDestroy compares ids for the same reason.
    if (!instance.IsNull() && instance.Get() != this) {
        platform::DestroyImmediate(&GetSceneObject());
        return;
    }
    instance = this;
    Init();
    if (platform::SceneObject* p = panel.Get()) p->SetActive(false);
}

void ParentalCheckManager::OnDisable() {
    // An open question that no button can answer any more is not left on screen.
    const bool open = type != TypeCheck::None;
    // `open` has to be read before this call, which sets `type` to None.
    ResetRequest();
    if (platform::SceneObject* p = panel.Get(); open && p != nullptr) p->SetActive(false);
}

void ParentalCheckManager::OnDestroy() {
    if (instance.Id() == Id()) instance = {};
}

void ParentalCheckManager::Init() {
    if (init) return;
    init = true;
    platform::SceneObject& self = GetSceneObject();
    if (auto* canvas = self.GetComponent<platform::Canvas>()) canvas->sortingOrder = kSortingOrder;
    panel = self.ChildCount() > 0 ? &self.Child(0) : nullptr;
    question = GameActions::GetComponentHierarchy<platform::Text>(&self, "question", false);
    answer.clear();
    CollectAnswers(self, answer);
    type = TypeCheck::None;
    WatchPresses();
}

void ParentalCheckManager::WatchPresses() {
    std::vector<platform::Ref<platform::SceneObject>> buttons;
    CollectAnswerButtons(GetSceneObject(), buttons);
    for (const auto& button : buttons) {
        if (platform::SceneObject* object = button.Get()) WatchOn(*object, *this, false);
    }
    // Done last, so that a panel also collected as an answer button ends up marked as the panel.
    if (platform::SceneObject* p = panel.Get()) WatchOn(*p, *this, true);
}

void ParentalCheckManager::ResetRequest() {
    cb_d = {};
    datas.clear();
    cb = {};
    idGoodAnswers = -1;
    type = TypeCheck::None;
}

void ParentalCheckManager::NewControl(ControlCheck check) {
    // A refused request is dropped without calling `check`, both while another is open and during
    // the wait after wrong answers.
    if (type != TypeCheck::None || wait.Waiting(Now())) return;
    cb = std::move(check);
    type = TypeCheck::Simple;
    Open();
}

void ParentalCheckManager::NewControl(ControlCheck_Datas check, std::vector<std::any> d) {
    if (type != TypeCheck::None || wait.Waiting(Now())) return;
    cb_d = std::move(check);
    datas = std::move(d);
    type = TypeCheck::Datas;
    Open();
}

void ParentalCheckManager::Open() {
    // Raised first, so that presses and the panel routine of the previous request no longer match
    // this one.
    ++request_;
    openedAt_ = Now();
    CreateAnswers();
    const platform::Ref<ParentalCheckManager> self(this);
    // Showing the panel runs its hooks, which may end this request or destroy the gate.
    if (platform::SceneObject* p = panel.Get()) p->SetActive(true);
    if (self.IsNull() || type == TypeCheck::None) return;
    WatchPanel();
}

// Frees the gate when something other than an answer hides or destroys the panel; otherwise `type`
// would stay set and NewControl would go on refusing. The routine holds a Ref and the request's
// number, not `this`, and does nothing if the gate is gone or has moved on to another request.
void ParentalCheckManager::WatchPanel() {
    const platform::Ref<ParentalCheckManager> self(this);
    const uint64_t request = request_;
    const platform::Ref<platform::SceneObject> watched = panel;
    // Tells a gate that never had a panel from one whose panel was destroyed: only the second case
    // ends the request.
    const bool hasPanel = !watched.Id().IsNone();
    StartRoutine(GameActions::WaitUntil(
        [self, request, watched, hasPanel] {
            const ParentalCheckManager* gate = self.Get();
            if (gate == nullptr || gate->request_ != request) return true;  // nothing left to end
            const platform::SceneObject* p = watched.Get();
            return hasPanel && (p == nullptr || !p->ActiveInHierarchy());
        },
        [self, request] {
            ParentalCheckManager* gate = self.Get();
            if (gate != nullptr && gate->request_ == request && gate->type != TypeCheck::None)
                gate->ResetRequest();
        }));
}

void ParentalCheckManager::CreateAnswers() {
    question_ = ParentalQuestion::Create(platform::SharedRandom(), answer.size());
    idGoodAnswers = question_.idGoodAnswers;
    for (size_t i = 0; i < answer.size(); ++i) {
        platform::Text* label = answer[i].Get();
        // The index still advances past a missing label, so the remaining ones keep their own
        // numbers.
        if (label == nullptr) continue;
        const int number = question_.answers[i];
        label->SetText(number != 0 ? std::to_string(number) : std::string());
    }
    if (platform::Text* text = question.Get()) text->SetText(question_.Text());
}

// Slots are tried in order: the one this pointer still holds because its lift was not heard, then
// a free one, then, with all in use, the next in rotation, whose press is forgotten. This keeps at
// most one press down per pointer.
void ParentalCheckManager::PressBegan(int32_t pointerId) {
    Press* slot = nullptr;
    for (Press& press : presses_) {
        if (press.down && press.pointerId == pointerId) slot = &press;
    }
    for (size_t i = 0; slot == nullptr && i < presses_.size(); ++i) {
        if (!presses_[i].down) slot = &presses_[i];
    }
    if (slot == nullptr) {
        slot = &presses_[nextPress_];
        nextPress_ = (nextPress_ + 1) % presses_.size();
    }
    // The press is stamped with the request open as it begins, or with 0 if there is none or the
    // question opened less than kSettleSeconds ago. A press begun under request 4 and lifted under
    // 5 does not count in PressEnded.
    const bool answers = type != TypeCheck::None && Now() - openedAt_ >= kSettleSeconds;
    *slot = Press{pointerId, answers ? request_ : 0, true};
}

void ParentalCheckManager::PressEnded(int32_t pointerId) {
    // The click that may follow comes in the same step of this frame; a press that went down
    // while no watch heard it counts for nothing.
    liftFrame_ = ThisFrame();
    liftCounts_ = false;
    for (Press& press : presses_) {
        if (!press.down || press.pointerId != pointerId) continue;
        liftCounts_ = type != TypeCheck::None && press.request == request_;
        press.down = false;
    }
}

bool ParentalCheckManager::LiftedAStalePress() {
    const bool stale = liftFrame_ == ThisFrame() && !liftCounts_;
    // Each lift is judged once: the mark goes to a frame number that is not reached, so a second
    // call in this frame gives false, as does a call with no lift heard in this frame.
    liftFrame_ = UINT64_MAX;
    return stale;
}

void ParentalCheckManager::ButtonAnswer(int id) {
    if (type == TypeCheck::None || LiftedAStalePress()) return;
    Answer(id == idGoodAnswers);
}

void ParentalCheckManager::PanelTapped() {
    if (type == TypeCheck::None || LiftedAStalePress()) return;
    // The answer buttons leave the back key's stack as they close the panel; a stray tap does too.
    if (platform::SceneObject* p = panel.Get()) {
        // Has to come before Answer, which hides the panel and whose callback may destroy the
        // gate.
        std::vector<IBackButtonRegister*> overlays;
        p->GetComponents(overlays);
        for (IBackButtonRegister* overlay : overlays) {
            if (Exit* exit = Exit::Instance()) exit->UnRegister(overlay);
        }
    }
    Answer(false);
}

void ParentalCheckManager::Answer(bool pass) {
    // Settled before the callback runs: a new request made from there is refused by the wait after
    // a wrong answer and accepted after a right one.
    if (pass) {
        wait.Right();
    } else {
        wait.Wrong(Now());
    }
    const TypeCheck asked = type;
    const ControlCheck simple = cb;
    const ControlCheck_Datas withData = cb_d;
    const std::vector<std::any> data = std::move(datas);
    const platform::Ref<platform::SceneObject> shown = panel;
    // Comes after the request's parts are saved in locals and before outside code runs, so
    // OnDisable finds nothing open and the callback can call NewControl. Hiding precedes the
    // callback too, or it would hide the panel of a request opened there.
    ResetRequest();
    // From here on nothing of the gate is touched: the panel's hooks and the callback may
    // destroy it, or open the next request.
    if (platform::SceneObject* p = shown.Get()) p->SetActive(false);
    if (asked == TypeCheck::Datas && withData) {
        withData(pass, data);
    } else if (asked == TypeCheck::Simple && simple) {
        simple(pass);
    }
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::ParentalCheckManager, "Orvelle.Tools.ParentalCheckManager", platform::Component)
    .Method("Init", &Orvelle::Tools::ParentalCheckManager::Init)
    .Method("ButtonAnswer", &Orvelle::Tools::ParentalCheckManager::ButtonAnswer);
