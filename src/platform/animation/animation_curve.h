#pragma once
// `AnimationCurve`: a keyframed float curve. Each key has a time, a value and the slopes with which
// the curve arrives at it (in-tangent) and leaves it (out-tangent). Between two neighbouring keys
// the curve is the cubic Hermite spline of their values and tangents; before the first key it holds
// the first value, after the last key the last value. A curve without keys evaluates to 0.
//
// Keys are kept sorted by time, at most one per time. Evaluate allocates nothing and does not rely on
// the order of the keys (a curve read from a file may list them in any order): it looks for the
// keys on either side of the time asked, which for the few keys of a curve costs less than a sort.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/authoring/reflect.h"

namespace platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key. An infinite slope makes the curve
    // hold the earlier key's value up to the next key (a step).
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_, float inTangent_ = 0.0f, float outTangent_ = 0.0f)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Adds each key in turn (see AddKey).
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // Inserts `key` in time order and returns its index; returns -1 and changes nothing when a key
    // already sits at that time or the time is not a finite number.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces the key at `index` with `key` (which may move it) and returns its new index; -1 and no
    // change when `index` is out of range, or another key sits at the new time, or it is not finite.
    int MoveKey(size_t index, Keyframe key);
    // False when `index` is out of range.
    bool RemoveKey(size_t index);
    void ClearKeys() { keys_.clear(); }

    size_t Length() const { return keys_.size(); }
    std::span<const Keyframe> Keys() const { return keys_; }
    // The key at `index` (< Length()).
    const Keyframe& operator[](size_t index) const { return keys_[index]; }

    float Evaluate(float time) const;

    bool operator==(const AnimationCurve&) const = default;

  private:
    GW_REFLECT_ACCESS;
    std::vector<Keyframe> keys_;
};

}  // namespace platform
