#pragma once
// `Transform`: an object's pose relative to its parent (local) and to the world. Writing a world
// value writes the matching local one. Scale composes per axis (non-uniform scale under rotation
// is approximated, as usual).
//
// World values are cached. Changing a local value, or the parent, marks the transform and its
// subtree stale; the next read of a world value recomputes it from the parent's (cached) one. So
// reading a world value costs O(1) when nothing above it moved, and a change costs O(size of the
// moved subtree), less when parts of it are already stale.
// Invariant: a stale transform's whole subtree is stale (a fresh one has a fresh parent).
//
// Systems that keep something derived from world poses (the physics broad phase keeps collider
// bounds) watch the transforms they care about through a `TransformWatch`.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/quaternion.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"

namespace platform {

class TransformWatch;

// How many TransformWatches may exist.
inline constexpr size_t kMaxTransformWatches = 4;

class Transform final : public Component {
  public:
    std::string_view TypeName() const override { return "Transform"; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { AssignLocalRotation(q.Normalized()); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    // Euler angles in degrees, each in [0, 360).
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { AssignLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const {
        if (stale_) Refresh();
        return worldPosition_;
    }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const {
        if (stale_) Refresh();
        return worldRotation_;
    }
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale (per-axis product of the chain).
    Vector3 LossyScale() const {
        if (stale_) Refresh();
        return worldScale_;
    }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }

    // Turns the object so that its forward axis points at `target`.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }

    Transform* Parent() const;
    size_t ChildCount() const;
    Transform& Child(size_t index) const;

    // Marks this transform's world values, and its subtree's, stale. The scene graph calls it
    // when the parent changes; local setters call it themselves.
    void InvalidateWorld();

  protected:
    bool TakesHooks() const override { return false; }

  private:
    friend class TransformWatch;

    void AssignLocalRotation(Quaternion q);
    // Recomputes the world values from the parent's (refreshing a stale parent first).
    void Refresh() const;
    void TellWatches();

    // The cache first: what queries read sits together, on one cache line.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::One();
    mutable bool stale_ = true;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();

    std::array<uint16_t, kMaxTransformWatches> watchCounts_{};  // per watch: how many watch this transform
    uint8_t watchedBy_ = 0;                                     // bit per watch with a count above zero
    uint8_t queuedIn_ = 0;                                      // bit per watch that holds it as moved
};

// Tells one system which of the transforms it watches have moved. A watched transform whose
// world pose changes (its own local values, an ancestor's, or a new parent) is queued once; the
// system collects the queue with TakeMoved when it next needs fresh poses (the broad phase: at
// the start of a query), so a transform moved many times costs one update. At most four watches
// exist, each made with `new` and kept as long as the program (transforms carry their bits).
class TransformWatch {
  public:
    TransformWatch();
    ~TransformWatch() = delete;
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // Counted: every Watch is matched by one Unwatch. Watching a transform brings its world
    // values up to date.
    void Watch(Transform& transform);
    void Unwatch(Transform& transform);

    bool AnyMoved() const { return !moved_.empty(); }
    // Calls `moved(Transform&)` once for every transform still watched that moved since it was
    // first watched or last handed over, with its world values up to date, and empties the
    // queue. `moved` must not move transforms.
    template <class Moved>
    void TakeMoved(Moved&& moved) {
        for (size_t i = 0; i < moved_.size(); ++i) {
            Transform* t = moved_[i].Get();
            if (t == nullptr) continue;
            t->queuedIn_ &= static_cast<uint8_t>(~bit_);
            if ((t->watchedBy_ & bit_) == 0) continue;
            if (t->stale_) t->Refresh();
            moved(*t);
        }
        moved_.clear();
    }

  private:
    friend class Transform;
    uint8_t bit_;
    size_t slot_;
    std::vector<Ref<Transform>> moved_;
};

}  // namespace platform
