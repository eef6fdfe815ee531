/*
 * Keeps cached world poses in step with local ones. Setters store a local value only when its bits
 * change, then InvalidateWorld walks down, marking the subtree stale and queuing watched
 * transforms. Nothing is recomputed until a world read calls Refresh, which climbs to the nearest
 * fresh ancestor. World setters convert through the parent and end in the local setters, so they
 * share that path. One process-wide table holds the watches, and a watch's slot there fixes its
 * bit in the transforms.
 */
#include "platform/core/transform.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace platform {
namespace {

// Undoes Vector3::Scale, with 0 on an axis whose divisor is 0: offset (4, 3, 5) under scale (2, 0,
// 1) gives (2, 0, 5), not an infinity in y.
Vector3 SafeDivide(Vector3 a, Vector3 b) {
    auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

// Bit for bit: writing back the value a transform already holds (-0 and 0 differ, as does every
// NaN) moves nothing, so nothing below it goes stale.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Reads raw bytes, so T must have no padding.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::array<TransformWatch*, kMaxTransformWatches>& Watches() {
    static std::array<TransformWatch*, kMaxTransformWatches> watches{};
    return watches;
}

}  // namespace

Transform* Transform::Parent() const {
    SceneObject* parent = GetSceneObject().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

size_t Transform::ChildCount() const { return GetSceneObject().ChildCount(); }

Transform& Transform::Child(size_t index) const { return GetSceneObject().Child(index).GetTransform(); }

void Transform::SetLocalPosition(Vector3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    InvalidateWorld();
}

void Transform::SetLocalScale(Vector3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    InvalidateWorld();
}

void Transform::AssignLocalRotation(Quaternion q) {
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    InvalidateWorld();
}

void Transform::InvalidateWorld() {
    if (stale_) return;  // its subtree is stale already, and every watched transform in it queued
    stale_ = true;
    // Skips the table scan when no watch is left to tell: watchedBy_ 0b0101 with queuedIn_ 0b0001
    // leaves 0b0100, one watch.
    if ((watchedBy_ & ~queuedIn_) != 0) TellWatches();
    const SceneObject& object = GetSceneObject();
    for (size_t i = 0; i < object.ChildCount(); ++i)
        object.Child(i).GetTransform().InvalidateWorld();
}

void Transform::Refresh() const {
    const Transform* parent = Parent();
    if (parent == nullptr) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        // Parent first, so that a fresh transform never sits under a stale one; siblings stay
        // stale until they are read.
        if (parent->stale_) parent->Refresh();
        worldPosition_ = parent->worldPosition_ +
                         parent->worldRotation_ * Vector3::Scale(parent->worldScale_, localPosition_);
        // Normalized at each level, or rounding error would build up down a long chain.
        worldRotation_ = (parent->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vector3::Scale(parent->worldScale_, localScale_);
    }
    stale_ = false;
}

void Transform::TellWatches() {
    const auto& watches = Watches();
    for (size_t slot = 0; slot < kMaxTransformWatches; ++slot) {
        TransformWatch* watch = watches[slot];
        if (watch == nullptr) continue;
        if ((watchedBy_ & watch->bit_) == 0 || (queuedIn_ & watch->bit_) != 0) continue;
        // TakeMoved clears this bit; until then further moves add no second entry.
        queuedIn_ |= watch->bit_;
        watch->moved_.emplace_back(this);
    }
}

void Transform::SetPosition(Vector3 world) {
    const Transform* parent = Parent();
    // With an unrotated parent at (10, 0, 0) and scale 2, world (14, 0, 0) is stored as local (2,
    // 0, 0).
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
    const Transform* parent = Parent();
    // Solves world = parent * local for local; the inverse must stand on the left, as quaternion
    // products do not commute.
    AssignLocalRotation(parent ? (Quaternion::Inverse(parent->Rotation()) * world).Normalized()
                               : world.Normalized());
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    if (stale_) Refresh();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    if (stale_) Refresh();
    return SafeDivide(Quaternion::Inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 forward = target - Position();
    // A squared length: a target closer than 1e-6 gives no usable direction, so the rotation stays
    // as it is.
    if (forward.SqrLength() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

TransformWatch::TransformWatch() {
    auto& watches = Watches();
    size_t slot = 0;
    while (slot < kMaxTransformWatches && watches[slot] != nullptr)
        ++slot;
    if (slot == kMaxTransformWatches) {
        log::Error("TransformWatch: all " + std::to_string(kMaxTransformWatches) + " watches are taken");
        std::abort();
    }
    watches[slot] = this;
    slot_ = slot;
    bit_ = static_cast<uint8_t>(1u << slot);
    moved_.reserve(256);
}

void TransformWatch::Watch(Transform& transform) {
    if (transform.watchCounts_[slot_]++ == 0) transform.watchedBy_ |= bit_;
    if (transform.stale_) transform.Refresh();  // fresh, so its next change queues it
}

// An entry already in moved_ stays there; TakeMoved drops it on finding the watchedBy_ bit clear.
// At count 0 the early return keeps the unsigned count from wrapping.
void TransformWatch::Unwatch(Transform& transform) {
    if (transform.watchCounts_[slot_] == 0) return;
    if (--transform.watchCounts_[slot_] == 0) transform.watchedBy_ &= static_cast<uint8_t>(~bit_);
}

}  // namespace platform
