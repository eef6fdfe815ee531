/*
 * Keeps a curve's keys sorted by time and blends between them. The constructor and MoveKey both
 * insert through AddKey, so the order and the one-key-per-time rule are enforced in one place.
 * Evaluate scans every key instead of relying on that order, because the reflected `keys` field at
 * the end lets a file fill the list without AddKey.
 */
#include "platform/animation/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace platform {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& key : keys)
        AddKey(key);
}

int AnimationCurve::AddKey(Keyframe key) {
    if (!std::isfinite(key.time)) return -1;
    // Finds the first key not earlier than the new one, which is the insertion point and the one
    // place where an equal time can sit in a sorted list. With keys at 0, 1 and 3, a key at 2 goes
    // in at index 2.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(size_t index, Keyframe key) {
    if (index >= keys_.size() || !std::isfinite(key.time)) return -1;
    // The clash test comes before the erase, so a refused move loses nothing. The key's own old
    // time is no clash.
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (i != index && keys_[i].time == key.time) return -1;
    }
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(size_t index) {
    if (index >= keys_.size()) return false;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

float AnimationCurve::Evaluate(float time) const {
    // The last key at or before `time` and the first key after it, by time; the first and last
    // keys overall for the held ends.
    const Keyframe* before = nullptr;
    const Keyframe* after = nullptr;
    const Keyframe* first = nullptr;
    const Keyframe* last = nullptr;
    for (const Keyframe& k : keys_) {
        if (!std::isfinite(k.time)) continue;  // only a file can put one here; it has no place
        if (first == nullptr || k.time < first->time) first = &k;
        if (last == nullptr || k.time > last->time) last = &k;
        if (k.time <= time) {
            if (before == nullptr || k.time > before->time) before = &k;
        } else if (after == nullptr || k.time < after->time) {
            after = &k;
        }
    }
    if (first == nullptr) return 0.0f;
    // A NaN time compares false everywhere: it lands here and reads as the first value.
    if (before == nullptr) return first->value;
    if (after == nullptr) return last->value;

    const float span = after->time - before->time;
    const float m0 = before->outTangent;
    const float m1 = after->inTangent;
    // Must come before the blend: at s = 0 an infinite tangent would be multiplied by a zero
    // weight and give NaN.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return before->value;

    const float s = (time - before->time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are per second, hence the
    // factor `span`.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * before->value + h10 * span * m0 + h01 * after->value + h11 * span * m1;
}

}  // namespace platform

GW_REFLECT(platform::Keyframe, "Keyframe")
    .Field("time", &platform::Keyframe::time)
    .Field("value", &platform::Keyframe::value)
    .Field("inTangent", &platform::Keyframe::inTangent)
    .Field("outTangent", &platform::Keyframe::outTangent);
GW_REFLECT(platform::AnimationCurve, "AnimationCurve").Field("keys", &platform::AnimationCurve::keys_);
