/*
 * Runs one request at a time as a small state machine held in `type`. NewControl stores the
 * callback and leaves None, Open writes the question and shows the panel, and ButtonAnswer,
 * OnDisable or the watcher returns to None through ResetRequest; of these, only ButtonAnswer calls
 * the asker. `request_` numbers the requests so that a watcher left over from one cannot end the
 * next. Panel hooks and callbacks are game code that may destroy the gate, so what is needed after
 * them is held in locals or checked again through a Ref.
 */
#include "gate/parental_check_manager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/ui/canvas.h"
#include "runtime/game_actions.h"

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
            // An "answer" object inside another is visited twice, once through its ancestor, hence
            // the search. The position in `out` is the index a button passes to ButtonAnswer, so
            // the order matters.
            if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        CollectAnswers(object.Child(i), out);
}

}  // namespace

ParentalCheckManager* ParentalCheckManager::Instance() {
    if (instance.IsNull()) instance = platform::FindObjectOfType<ParentalCheckManager>();
    ParentalCheckManager* gate = instance.Get();
    // Called here too, so that a caller gets a usable gate even if OnCreate has not run on it yet;
    // it returns at once when already done.
    if (gate != nullptr) gate->Init();
    return gate;
}

void ParentalCheckManager::OnCreate() {
    if (!instance.IsNull() && instance.Get() != this) {
        // This component goes with its object, so nothing of it may be used after this call.
        platform::DestroyImmediate(&GetSceneObject());
        return;
    }
    instance = this;
    Init();
    // Has to follow Init, which sets `panel`.
    if (platform::SceneObject* p = panel.Get()) p->SetActive(false);
}

void ParentalCheckManager::OnDisable() {
    // An open question that no button can answer any more is not left on screen.
    const bool open = type != TypeCheck::None;
    // The request ends before the panel is hidden, so hooks run by the hiding find the gate idle.
    ResetRequest();
    if (platform::SceneObject* p = panel.Get(); open && p != nullptr) p->SetActive(false);
}

void ParentalCheckManager::OnDestroy() {
    // A duplicate removed in OnCreate comes through here as well; comparing ids keeps it from
    // clearing the reference to the gate in use.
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
}

void ParentalCheckManager::ResetRequest() {
    cb_d = {};
    datas.clear();
    cb = {};
    idGoodAnswers = -1;
    type = TypeCheck::None;
}

void ParentalCheckManager::NewControl(ControlCheck check) {
    if (type != TypeCheck::None) return;
    cb = std::move(check);
    // Set before Open, which stops without starting a watcher if it finds None after showing the
    // panel.
    type = TypeCheck::Simple;
    Open();
}

void ParentalCheckManager::NewControl(ControlCheck_Datas check, std::vector<std::any> d) {
    if (type != TypeCheck::None) return;
    cb_d = std::move(check);
    datas = std::move(d);
    type = TypeCheck::Datas;
    Open();
}

void ParentalCheckManager::Open() {
    ++request_;
    // Written before the panel is shown, so it does not appear with the previous question.
    CreateAnswers();
    const platform::Ref<ParentalCheckManager> self(this);
    // Showing the panel runs its hooks, which may end this request or destroy the gate.
    if (platform::SceneObject* p = panel.Get()) p->SetActive(true);
    if (self.IsNull() || type == TypeCheck::None) return;
    WatchPanel();
}

void ParentalCheckManager::WatchPanel() {
    const platform::Ref<ParentalCheckManager> self(this);
    const uint64_t request = request_;
    const platform::Ref<platform::SceneObject> watched = panel;
    // Tells a gate that had no panel from one whose panel was destroyed: Get gives null for both,
    // but only the second ends the request.
    const bool hasPanel = !watched.Id().IsNone();
    StartRoutine(GameActions::WaitUntil(
        [self, request, watched, hasPanel] {
            const ParentalCheckManager* gate = self.Get();
            if (gate == nullptr || gate->request_ != request) return true;  // nothing left to end
            const platform::SceneObject* p = watched.Get();
            // Tests the whole hierarchy, so hiding a parent of the panel ends the request too.
            return hasPanel && (p == nullptr || !p->ActiveInHierarchy());
        },
        [self, request] {
            ParentalCheckManager* gate = self.Get();
            // After an answer the panel is hidden and the watcher finishes as well; it then finds
            // type None, or a newer request number, and leaves the gate alone.
            if (gate != nullptr && gate->request_ == request && gate->type != TypeCheck::None)
                gate->ResetRequest();
        }));
}

void ParentalCheckManager::CreateAnswers() {
    question_ = ParentalQuestion::Create(platform::SharedRandom(), answer.size());
    idGoodAnswers = question_.idGoodAnswers;
    for (size_t i = 0; i < answer.size(); ++i) {
        platform::Text* label = answer[i].Get();
        // A label that is gone is skipped but keeps its place, so the indices of the others still
        // match their buttons.
        if (label == nullptr) continue;
        const int number = question_.answers[i];
        // 0 can mark a blank label because results and wrong numbers both start at 1.
        label->SetText(number != 0 ? std::to_string(number) : std::string());
    }
    if (platform::Text* text = question.Get()) text->SetText(question_.Text());
}

void ParentalCheckManager::ButtonAnswer(int id) {
    if (type == TypeCheck::None) return;
    // Compared before ResetRequest sets the index to -1. With the right label at index 2,
    // ButtonAnswer(2) passes and ButtonAnswer(0) fails.
    const bool pass = id == idGoodAnswers;
    const TypeCheck asked = type;
    const ControlCheck simple = cb;
    const ControlCheck_Datas withData = cb_d;
    // Taken out before ResetRequest clears `datas`, so the callback still receives what the asker
    // supplied.
    const std::vector<std::any> data = std::move(datas);
    const platform::Ref<platform::SceneObject> shown = panel;
    ResetRequest();
    // From here on nothing of the gate is touched: the panel's hooks and the callback may
    // destroy it, or open the next request.
    if (platform::SceneObject* p = shown.Get()) p->SetActive(false);
    // An empty callback is skipped, but the request has ended and the panel is hidden all the
    // same.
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
