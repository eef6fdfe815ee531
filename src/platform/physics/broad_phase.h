#pragma once
// Internal to physics: the broad phase of one kind of collider (2D or 3D).
//
// It keeps the world bounds of the enabled colliders in a BoundsTree, fattened by a margin so
// that small moves change nothing, and the same boxes in a PointGrid for rays square to the x/y
// plane (taps through an orthographic camera). Colliders whose bounds are unbounded or not finite
// (an edge-on or flattened shape) are kept apart, in a list every query tests. Colliders join when
// enabled and leave when disabled or destroyed, and tell it when their shape changes; their
// transforms are watched, so a move (their own, an ancestor's, a new parent) queues them, and the
// next query refits the queued ones before it looks.

#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"
#include "platform/physics/aabb.h"
#include "platform/physics/bounds_tree.h"
#include "platform/physics/point_grid.h"

namespace platform {

// A collider's place in its broad phase.
struct BroadPhaseEntry {
    int32_t leaf = BoundsTree::kNone;  // in the tree
    int32_t unbounded = -1;            // or in the list of unbounded colliders
    bool Present() const { return leaf != BoundsTree::kNone || unbounded >= 0; }
};

// C: Collider2D or Collider3D (a component with `bool WorldBounds(Aabb&) const` and a
// `BroadPhaseEntry broadPhase_` this class may reach).
template <class C>
class BroadPhase {
  public:
    // The one broad phase of the kind; kept as long as the program, like the colliders' lists.
    static BroadPhase& Of();

    void Add(C& collider);
    // `transformAlive` is false when called from a collider's destructor, where the object's
    // transform may already be gone (its watch count goes with it).
    void Remove(C& collider, bool transformAlive = true);
    // The collider's shape changed: its bounds are worked out again.
    void Refresh(C& collider);

    // Calls `visit(C&)` for every collider that `unitRay` (unit direction) may meet within
    // `maxDistance`: each one the ray truly meets, and some it passes near. Moved colliders are
    // refitted first. `visit` must not enable, disable, move or reshape colliders.
    template <class Visit>
    void Raycast(const Ray& unitRay, float maxDistance, Visit&& visit) {
        if (watch_.AnyMoved()) Sync();
        const auto candidate = [&visit](ObjectId id) {
            if (C* collider = static_cast<C*>(Object::Resolve(id))) visit(*collider);
        };
        if (unitRay.direction.x == 0.0f && unitRay.direction.y == 0.0f) {
            grid_.Query(unitRay.origin.xy(), candidate);  // x and y stay exactly the origin's
        } else {
            tree_.Raycast(RayProbe(unitRay, maxDistance), candidate);
        }
        for (size_t i = 0; i < unbounded_.size(); ++i) {
            if (C* collider = unbounded_[i].Get()) visit(*collider);
        }
    }

    const BoundsTree& Tree() const { return tree_; }
    size_t UnboundedCount() const { return unbounded_.size(); }

  private:
    BroadPhase();
    void Sync();
    void Place(C& collider);
    void TakeOut(C& collider);

    TransformWatch& watch_;
    BoundsTree tree_;
    PointGrid grid_;  // the tree's boxes again
    std::vector<Ref<C>> unbounded_;
};

}  // namespace platform
