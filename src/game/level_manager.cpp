/*
 * Deals matching ghosts to hiding places and scores the pairs a player finds. Places register
 * first, InitLevel then supplies the templates, and the first accepted tap makes and deals the
 * ghosts. GhostSelected hands two tapped places to the comparison, whose outcome returns through
 * SelectionWin or SelectionFail. Wins raise the percentage, which queues step indices that the
 * poll plays out as the gate opens.
 */
#include "game/level_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/catalogue/level_data.h"
#include "game/game_signals.h"
#include "game/ghost.h"
#include "game/object_ghost.h"
#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "runtime/coroutine_holder.h"
#include "util/hierarchy_extensions.h"

namespace Orvelle::Gloamward {

// The flag is set before the events run, so a selection that leads back here returns at once
// instead of firing the step again.
void LevelManager::Tuple::TriggerAll() {
    if (triggered) return;
    triggered = true;
    // A copy: the step fires once, and what it fires may destroy the manager that holds it.
    std::vector<TriggerSelection> fired = selections;
    for (TriggerSelection& selection : fired)
        selection.FireEvents();
}

void LevelManager::Init() {
    objectGhosts.clear();
    winGhost_ = 0;
    lastSelected = {};
}

// Multiplying before dividing keeps the fraction: 2 won of 6 gives 200 / 6 = 33, where dividing
// first would give 0. The -1 lies below a threshold of 0, so without places even the opening steps
// are not earned.
int32_t LevelManager::Percentage() const {
    const int32_t total = TotalGhosts();
    if (total == 0) return -1;
    return winGhost_ * 100 / total;
}

// The templates are listed before touches are released, so the first tap has something to make
// pairs from. With null `data` the level still starts, but MakePairs then makes nothing.
void LevelManager::InitLevel(LevelData* data, int level) {
    actualLevel = level;
    levelStarted_ = true;
    availableGhosts.clear();
    if (data != nullptr) {
        for (platform::ObjectTemplate* prefab : data->GetGhostsLevel(level))
            availableGhosts.emplace_back(prefab);
    }
    QueueEarnedSteps();
    Orvelle::Tools::CoroutineHolder::HoldPoolable(
        Orvelle::Tools::CoroutineHolder::Poolable::Bind<&LevelManager::ProgressionPoll>(this));
    // Switching touches on runs no game code: the list stays as it is during the walk.
    for (const platform::Ref<ObjectGhost>& place : objectGhosts) {
        if (ObjectGhost* p = place.Get()) p->ReleaseTouches();
    }
    GameSignals::levelStarted.Raise(*this);
}

// With thresholds 0, 50 and 100 and 4 places, the start queues index 0; the first win reaches 50
// and queues 0 and 1, and the poll drops the 0 it has already fired.
void LevelManager::QueueEarnedSteps() {
    const int32_t percentage = Percentage();
    for (size_t i = 0; i < progression.size(); ++i) {
        if (percentage >= progression[i].progression) toPlay.push_back(i);
    }
}

// Matching by id keeps a place that registers twice from counting twice, which would distort both
// the percentage and the number of pairs.
void LevelManager::RegisterGhost(ObjectGhost* place) {
    if (place == nullptr) return;
    const platform::Ref<ObjectGhost> handle(place);
    if (std::find_if(objectGhosts.begin(), objectGhosts.end(), [&handle](const auto& entry) {
            return entry.Id() == handle.Id();
        }) == objectGhosts.end()) {
        objectGhosts.push_back(handle);
    }
}

void LevelManager::GetGhost() {
    // Before the level has started there are no templates to make pairs from: a list made now
    // would stay empty for the whole level.
    if (!levelStarted_) return;
    const platform::Ref<LevelManager> self(this);
    const bool first = !toDispatch;
    if (!toDispatch) {
        // Engaged before MakePairs runs, so a nested call from a creation hook does not make a
        // second set of ghosts.
        toDispatch.emplace();
        MakePairs();
        if (!self) return;
    }
    DispatchWantedKinds();
    DispatchAtRandom();
    if (first && self) GameSignals::ghostsDispatched.Raise(*this);
}

// Makes two inactive copies of each template drawn. Integer division leaves a place over when the
// count is odd: 7 places give at most 3 pairs, and fewer if there are fewer templates.
void LevelManager::MakePairs() {
    const platform::Ref<LevelManager> self(this);
    const size_t pairs = static_cast<size_t>(TotalGhosts() / 2);
    // A copy: the instances' creation hooks are game code and may change anything here.
    const std::vector<platform::Ref<platform::ObjectTemplate>> templates = availableGhosts;
    const int count = static_cast<int>(templates.size());
    std::vector<int> used;
    for (size_t i = 0; i < pairs && i < templates.size(); ++i) {
        int index = platform::SharedRandom().Range(0, count);
        // Redraws until the index is new. The bound on templates.size() lets this end: with `i`
        // indices used and `i` below `count`, at least one is still free.
        while (std::find(used.begin(), used.end(), index) != used.end())
            index = platform::SharedRandom().Range(0, count);
        used.push_back(index);

        const platform::ObjectTemplate* prefab = templates[static_cast<size_t>(index)].Get();
        if (prefab == nullptr) continue;
        const int32_t identity = prefab->GetInstanceID();
        const std::string name = prefab->Name();
        for (int copy = 0; copy < 2; ++copy) {
            platform::SceneObject& made = prefab->Instantiate();
            const platform::Ref<platform::SceneObject> instance(&made);
            made.SetActive(false);
            if (!self) return;
            if (!instance) continue;  // its own hooks destroyed it
            Ghost* ghost = Orvelle::Tools::Extensions::GetComponentHierarchy<Ghost>(*instance.Get());
            if (ghost == nullptr) {
                platform::log::Error("Ghost template " + platform::log::Quoted(name) +
                                     " carries no Orvelle.Gloamward.Ghost component; its copy is left out");
                platform::Destroy(instance.Get());
                continue;
            }
            // DispatchWantedKinds finds the copy by this name; the identity shared by both copies
            // is what later makes them compare as a pair.
            ghost->GetSceneObject().SetName(name);
            ghost->Identifier(identity);
            toDispatch->emplace_back(ghost);
        }
    }
}

// Runs before the random pass, which could otherwise give a wanted kind to another place. Two
// places wanting one kind use up both copies of a pair; a third stays empty, as the random pass
// skips it too.
void LevelManager::DispatchWantedKinds() {
    const platform::Ref<LevelManager> self(this);
    for (size_t i = 0; self && i < objectGhosts.size(); ++i) {
        ObjectGhost* place = objectGhosts[i].Get();
        if (place == nullptr || !place->SpecifyGhost()) continue;
        const std::string wanted = place->ChosenGhostName();
        if (wanted.empty()) continue;
        std::vector<platform::Ref<Ghost>>& ghosts = *toDispatch;
        const auto found = std::find_if(
            ghosts.begin(), ghosts.end(),
            [&wanted](const platform::Ref<Ghost>& g) { return g && g->GetSceneObject().Name() == wanted; });
        if (found == ghosts.end()) continue;
        Ghost* ghost = found->Get();
        ghosts.erase(found);
        place->Init(ghost);
    }
}

// Chance decides which ghost is picked; the places are filled in registration order by a cursor
// that only moves forward, so none gets two ghosts in one pass.
void LevelManager::DispatchAtRandom() {
    const platform::Ref<LevelManager> self(this);
    size_t cursor = 0;
    while (self && !toDispatch->empty()) {
        std::vector<platform::Ref<Ghost>>& ghosts = *toDispatch;
        const int pick = platform::SharedRandom().Range(0, static_cast<int>(ghosts.size()));
        const platform::Ref<Ghost> ghost = ghosts[static_cast<size_t>(pick)];
        ghosts.erase(ghosts.begin() + pick);
        if (!ghost) continue;
        while (cursor < objectGhosts.size() &&
               (objectGhosts[cursor].IsNull() || objectGhosts[cursor]->SpecifyGhost()))
            ++cursor;
        // The picked ghost is already off the list, hence the + 1 in the message: 6 ghosts for 4
        // free places stop at the fifth pick with 1 left, reported as 2.
        if (cursor >= objectGhosts.size()) {
            // More ghosts than free hiding places: the level's data breaks the dispatch's limits.
            // The ghosts left over are never shown; they go, so that no later tap meets them.
            platform::log::Error(
                "Level " + std::to_string(actualLevel) + " made " + std::to_string(ghosts.size() + 1) +
                " ghosts more than it has hiding places without a wanted kind; they are left out");
            const std::vector<platform::Ref<Ghost>> leftOver = std::move(ghosts);
            ghosts.clear();
            platform::Destroy(&ghost->GetSceneObject().Root());
            for (const platform::Ref<Ghost>& other : leftOver) {
                if (other) platform::Destroy(&other->GetSceneObject().Root());
            }
            return;
        }
        objectGhosts[cursor]->Init(ghost.Get());
        ++cursor;
    }
}

bool LevelManager::GhostSelected(ObjectGhost* place) {
    if (place == nullptr) return false;
    ObjectGhost* pending = lastSelected.Get();
    if (pending == nullptr) {
        lastSelected = platform::Ref<ObjectGhost>(place);
        platform::SceneObject& object = place->GetSceneObject();
        select1.Play(object.GetTransform().Position(), &object);
        return true;
    }
    if (pending == place) return false;
    // Cleared before the comparison starts, so a third tap begins another pair while this one
    // still waits on its ghosts.
    lastSelected = {};
    const platform::Ref<ObjectGhost> first(pending);
    const platform::Ref<ObjectGhost> second(place);
    platform::SceneObject& object = pending->GetSceneObject();
    select2.Play(object.GetTransform().Position(), &object);
    if (first && second) first->CompareGhost(second.Get());
    return true;
}

void LevelManager::SelectionWin() {
    // The pitch uses the percentage before this pair is added: with 8 places the four wins
    // evaluate at 0, 0.25, 0.5 and 0.75.
    win.Pitch = rangePitchWin.Evaluate(static_cast<float>(Percentage()) / 100.0f);
    winGhost_ += 2;
    GameSignals::pairCounted.Raise(*this);
    const platform::Ref<LevelManager> self(this);
    // The pair that brings the percentage to 100 plays no win sound here, but its steps are still
    // queued below.
    if (Percentage() != 100) win.Play(GetTransform().Position(), &GetSceneObject());
    if (self) QueueEarnedSteps();
}

void LevelManager::SelectionFail() { fail.Play(GetTransform().Position(), &GetSceneObject()); }

void LevelManager::SelectionRefused(ObjectGhost& place) {
    platform::SceneObject& object = place.GetSceneObject();
    refused.Play(object.GetTransform().Position(), &object);
}

void LevelManager::OnEndOfLine() {
    // The gate is a flag, not a counter: two signals before the next poll still let only one step
    // through.
    lineEnded = true;
    FireEach(*this, onEndOfLine);
}

bool LevelManager::ProgressionPoll() {
    if (!lineEnded || toPlay.empty()) return true;
    // Stale entries are dropped without closing the gate, so they use up no signal: with step 0
    // fired and 0, 1 queued, this same poll goes on to fire 1.
    while (!toPlay.empty() && (toPlay.front() >= progression.size() || progression[toPlay.front()].triggered))
        toPlay.pop_front();
    if (toPlay.empty()) return true;
    // Closed before the step fires: if the step itself leads to OnEndOfLine, closing the gate
    // afterwards would lose that signal.
    lineEnded = false;
    const size_t step = toPlay.front();
    toPlay.pop_front();
    GameSignals::progressionStepFired.Raise(*this, step);
    progression[step].TriggerAll();
    return true;
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::LevelManager::Tuple, "Orvelle.Gloamward.LevelManager.Tuple")
    .Field("selections", &Orvelle::Gloamward::LevelManager::Tuple::selections)
    .Field("progression", &Orvelle::Gloamward::LevelManager::Tuple::progression);

GW_REFLECT(Orvelle::Gloamward::LevelManager, "Orvelle.Gloamward.LevelManager", platform::Component)
    .Field("progression", &Orvelle::Gloamward::LevelManager::progression)
    .Field("onEndOfLine", &Orvelle::Gloamward::LevelManager::onEndOfLine)
    .Field("select1", &Orvelle::Gloamward::LevelManager::select1)
    .Field("select2", &Orvelle::Gloamward::LevelManager::select2)
    .Field("rangePitchWin", &Orvelle::Gloamward::LevelManager::rangePitchWin)
    .Field("win", &Orvelle::Gloamward::LevelManager::win)
    .Field("fail", &Orvelle::Gloamward::LevelManager::fail)
    .Field("refused", &Orvelle::Gloamward::LevelManager::refused)
    .Method("GetGhost", &Orvelle::Gloamward::LevelManager::GetGhost)
    .Method("SelectionWin", &Orvelle::Gloamward::LevelManager::SelectionWin)
    .Method("SelectionFail", &Orvelle::Gloamward::LevelManager::SelectionFail)
    .Method("OnEndOfLine", &Orvelle::Gloamward::LevelManager::OnEndOfLine);
