/*
 * Files each collider either under a widened box in both tree_ and grid_, or in the unbounded_
 * list when it has no finite bounds. Add starts watching the collider's transform and places it;
 * Sync places again the colliders of transforms that moved. The collider's own broadPhase_ entry
 * records where it is filed, and Place and TakeOut keep it in step.
 */
#include "platform/physics/broad_phase.h"

#include "platform/core/scene_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collider_3d.h"

namespace platform {
namespace {

// Rounding in the shape tests and in the bounds themselves stays far below this share of the
// coordinates' size.
constexpr float kRoundingShare = 1e-5f;
// The fat margin: moves smaller than this leave a collider's tree entry as it is.
constexpr float kMarginShare = 0.1f;
constexpr float kMarginMinimum = 0.01f;

}  // namespace

template <class C>
BroadPhase<C>& BroadPhase<C>::Of() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static BroadPhase* phase = new BroadPhase;
    return *phase;
}

template <class C>
BroadPhase<C>::BroadPhase() : watch_(*new TransformWatch) {
    unbounded_.reserve(16);
}

template <class C>
void BroadPhase<C>::Add(C& collider) {
    if (collider.broadPhase_.Present()) return;
    watch_.Watch(collider.GetTransform());
    Place(collider);
}

template <class C>
void BroadPhase<C>::Remove(C& collider, bool transformAlive) {
    if (!collider.broadPhase_.Present()) return;
    TakeOut(collider);
    // The transform is touched only while it still exists; the entry itself comes out either way.
    if (transformAlive) watch_.Unwatch(collider.GetTransform());
}

template <class C>
void BroadPhase<C>::Refresh(C& collider) {
    if (collider.broadPhase_.Present()) Place(collider);
}

template <class C>
void BroadPhase<C>::Sync() {
    watch_.TakeMoved([this](Transform& moved) {
        const SceneObject& object = moved.GetSceneObject();
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            auto* collider = dynamic_cast<C*>(&object.ComponentAt(i));
            if (collider != nullptr && collider->broadPhase_.Present()) Place(*collider);
        }
    });
}

template <class C>
void BroadPhase<C>::Place(C& collider) {
    BroadPhaseEntry& entry = collider.broadPhase_;
    Aabb tight;
    if (collider.WorldBounds(tight) && tight.IsFinite()) {
        tight.Grow(kRoundingShare * tight.Magnitude());
        if (entry.leaf != BoundsTree::kNone && tree_.Box(entry.leaf).Contains(tight)) return;
        TakeOut(collider);
        Aabb fat = tight;
        // A box 1 unit wide gains about 0.11 on every side; a point still gains about 0.01.
        fat.Grow(kMarginShare * tight.LargestExtent() + kMarginMinimum);
        if (!fat.IsFinite()) fat = tight;
        entry.leaf = tree_.Insert(fat, collider.Id());
        grid_.Insert(fat, collider.Id());
    } else if (entry.unbounded < 0) {
        TakeOut(collider);
        // Taken before the append, the size is the index the new handle will have.
        entry.unbounded = static_cast<int32_t>(unbounded_.size());
        unbounded_.emplace_back(&collider);
    }
}

template <class C>
void BroadPhase<C>::TakeOut(C& collider) {
    BroadPhaseEntry& entry = collider.broadPhase_;
    if (entry.leaf != BoundsTree::kNone) {
        // The grid is given the very box it was filled with, which the tree holds, so this comes
        // before the leaf is freed.
        grid_.Remove(tree_.Box(entry.leaf), collider.Id());
        tree_.Remove(entry.leaf);
        entry.leaf = BoundsTree::kNone;
    }
    if (entry.unbounded >= 0) {
        // Swapped out: queries sort what they find, so this list's order does not matter.
        auto index = static_cast<size_t>(entry.unbounded);
        if (index >= unbounded_.size() || unbounded_[index].Id() != collider.Id()) {
            // Its place went stale while its handle read as destroyed: find it.
            index = 0;
            while (index < unbounded_.size() && unbounded_[index].Id() != collider.Id())
                ++index;
        }
        // Removing index 0 of three copies the last handle there, sets its collider's index to 0
        // if it is alive, and drops the end. A handle that was not found leaves index at the size,
        // and nothing is dropped.
        if (index + 1 < unbounded_.size()) {
            unbounded_[index] = unbounded_.back();
            if (C* moved = unbounded_[index].Get())
                moved->broadPhase_.unbounded = static_cast<int32_t>(index);
        }
        if (index < unbounded_.size()) unbounded_.pop_back();
        entry.unbounded = -1;
    }
}

template class BroadPhase<Collider2D>;
template class BroadPhase<Collider3D>;

}  // namespace platform
