/*
 * Turns taps on hiding places into shown ghosts and settles each pair once its ghosts are ready.
 * TriggerGhost has the level manager deal ghosts if this place has none, then offers the place as
 * a selection; the manager calls CompareGhost on the first of two. RevealPoll then decides the
 * match and fires the ghosts' results, and ResultPoll follows with the places' results and the
 * report to the manager.
 */
#include "game/object_ghost.h"

#include "game/background_loader.h"
#include "game/catalogue/ghosts_data.h"
#include "game/game_signals.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "input/touchable.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Gloamward {

namespace {

using Orvelle::Tools::CoroutineHolder;
using Place = platform::Ref<ObjectGhost>;

// The two ghosts of a comparison when both stand; false when a hiding place or a ghost is gone.
bool Ghosts(const Place& a, const Place& b, Ghost*& ghostA, Ghost*& ghostB) {
    ghostA = a ? a->Ghost() : nullptr;
    ghostB = b ? b->Ghost() : nullptr;
    return ghostA != nullptr && ghostB != nullptr;
}

// Waits for both ghosts to be ready again, then fires the hiding places' result (and accounts a
// won pair).
CoroutineHolder::Poolable ResultPoll(Place a, Place b, platform::Ref<LevelManager> manager, bool won) {
    // Returning true asks to be polled again, false ends the wait. The captures are handles held
    // by value because the poll outlives the call that made it, and the ghosts are looked up
    // afresh each time.
    return CoroutineHolder::Poolable::From([a, b, manager, won] {
        Ghost* ghostA = nullptr;
        Ghost* ghostB = nullptr;
        if (!Ghosts(a, b, ghostA, ghostB)) return false;
        if (!ghostA->Ready() || !ghostB->Ready()) return true;
        // Each call fires game code: every handle is looked at again afterwards.
        if (won) {
            a->OnWin();
            if (b) b->OnWin();
            if (manager) manager->SelectionWin();
        } else {
            a->OnFail();
            if (b) b->OnFail();
            if (manager) manager->SelectionFail();
        }
        return false;
    });
}

// Waits for both ghosts' appearance, then compares their kinds and fires the ghosts' result.
CoroutineHolder::Poolable RevealPoll(Place a, Place b, platform::Ref<LevelManager> manager) {
    return CoroutineHolder::Poolable::From([a, b, manager] {
        Ghost* ghostA = nullptr;
        Ghost* ghostB = nullptr;
        if (!Ghosts(a, b, ghostA, ghostB)) return false;
        if (!ghostA->Ready() || !ghostB->Ready()) return true;
        // MakePairs gives both copies of a template its instance id, so equal identifiers mean the
        // same template.
        const bool won = ghostA->Identifier() == ghostB->Identifier();
        GameSignals::pairCompared.Raise(*a.Get(), *b.Get(), won);
        const platform::Ref<Ghost> second(ghostB);
        if (won) {
            ghostA->OnWin();
            if (second) second->OnWin();
        } else {
            ghostA->OnFail();
            if (second) second->OnFail();
        }
        // Started only after the ghosts' results have fired, so that its readiness test waits for
        // what those set going.
        CoroutineHolder::HoldPoolable(ResultPoll(a, b, manager, won));
        return false;
    });
}

}  // namespace

// An empty name makes DispatchWantedKinds pass this place by, which leaves it without a ghost.
std::string ObjectGhost::ChosenGhostName() const {
    const GhostsData* catalogue = GhostsData::GetDefaultData();
    const platform::ObjectTemplate* prefab = catalogue != nullptr ? catalogue->GetPrefab(idGhost) : nullptr;
    return prefab != nullptr ? prefab->Name() : std::string();
}

Ghost* ObjectGhost::Ghost() const { return ghost_.Get(); }

void ObjectGhost::Ghost(class Ghost* ghost) { ghost_ = platform::Ref<class Ghost>(ghost); }

void ObjectGhost::OnCreate() {
    if (LevelManager* manager = LevelManager::Instance()) {
        levelManager_ = platform::Ref<LevelManager>(manager);
        manager->RegisterGhost(this);
        if (AwaitsLevel()) HoldTouches(GetSceneObject());
    }
}

// All three conditions must hold: without a manager, or once the loader reports done, touches are
// not held even if no level has started.
bool ObjectGhost::AwaitsLevel() const {
    const LevelManager* manager = levelManager_.Get();
    return manager != nullptr && !manager->LevelStarted() && !BackgroundLoader::Done();
}

void ObjectGhost::HoldTouches(platform::SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        platform::Component& component = object.ComponentAt(i);
        auto* touchable = dynamic_cast<Orvelle::Tools::ITouchable*>(&component);
        if (touchable == nullptr || !touchable->Enabled()) continue;
        touchable->SetEnabled(false);
        heldTouches_.emplace_back(&component);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        HoldTouches(object.Child(i));
}

void ObjectGhost::ReleaseTouches() {
    for (const platform::Ref<platform::Component>& held : heldTouches_) {
        // A component destroyed in the meantime gives null, and the cast of null stays null, so it
        // is skipped.
        if (auto* touchable = dynamic_cast<Orvelle::Tools::ITouchable*>(held.Get()))
            touchable->SetEnabled(true);
    }
    heldTouches_.clear();
}

void ObjectGhost::TriggerGhost() {
    // Reached while the level is on its way by a call that bypassed the held touches: not a tap
    // of the level.
    if (AwaitsLevel()) return;
    if (triggered) {
        Refused();
        return;
    }
    const platform::Ref<ObjectGhost> self(this);
    if (ghost_.IsNull()) {
        // This deals ghosts to the whole level, not only to this place. The creation hooks it runs
        // may destroy this place, hence the check on `self`.
        if (LevelManager* manager = levelManager_.Get()) manager->GetGhost();
        if (!self) return;
        // Still none (more hiding places than ghosts): nothing here to show.
        if (ghost_.IsNull()) {
            Refused();
            return;
        }
    }
    LevelManager* manager = levelManager_.Get();
    if (manager == nullptr) return;
    if (!manager->GhostSelected(this)) {
        if (self) Refused();
        return;
    }
    if (!self) return;
    // Set only once the manager has accepted the tap, so a refused one does not lock the place.
    // For the second of a pair, the comparison has already been started at this point, before its
    // ghost is shown below.
    triggered = true;
    GameSignals::selected.Raise(*this);
    const platform::Ref<class Ghost> ghost = ghost_;
    if (!ghost) return;
    // MakePairs left the ghost inactive. Activating it may run code that destroys it, so the
    // handle is tested again before OnTouch.
    ghost->GetSceneObject().Root().SetActive(true);
    if (ghost) ghost->OnTouch();
}

void ObjectGhost::Refused() {
    if (LevelManager* manager = levelManager_.Get()) manager->SelectionRefused(*this);
}

// A place at (2, 1, 0) with hotspot (0, 0.5, 0) puts its ghost at (2, 1.5, 0). A null ghost just
// empties the place.
void ObjectGhost::Init(class Ghost* ghost) {
    Ghost(ghost);
    if (ghost == nullptr) return;
    platform::Transform& transform = ghost->GetSceneObject().GetTransform();
    transform.SetPosition(GetTransform().Position() + hotspot);
    transform.SetLocalScale({ghostScale, ghostScale, 1.0f});
}

void ObjectGhost::CompareGhost(ObjectGhost* other) {
    CoroutineHolder::HoldPoolable(RevealPoll(Place(this), Place(other), levelManager_));
}

// `triggered` stays true, which is how TriggerGhost goes on refusing a place already won.
void ObjectGhost::OnWin() { FailAble::OnWin(); }

void ObjectGhost::OnFail() {
    // Cleared before the base class fires its selections, so a tap they lead to is not refused as
    // already shown.
    triggered = false;
    FailAble::OnFail();
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::ObjectGhost, "Orvelle.Gloamward.ObjectGhost", Orvelle::Gloamward::FailAble)
    .Field("hotspot", &Orvelle::Gloamward::ObjectGhost::hotspot)
    .Field("specifyGhost", &Orvelle::Gloamward::ObjectGhost::specifyGhost)
    .Field("idGhost", &Orvelle::Gloamward::ObjectGhost::idGhost)
    .Field("ghostScale", &Orvelle::Gloamward::ObjectGhost::ghostScale)
    .Method("TriggerGhost", &Orvelle::Gloamward::ObjectGhost::TriggerGhost);
