#pragma once
// `ClipBindings`: one clip resolved on one animated object: for each curve the object and address
// it writes, for each event the components and methods it calls. Resolving walks names and the
// registry and may allocate; it runs when a clip first starts on an object, and again on
// `Resolve` after the hierarchy under the object changed. Sampling and event firing then use only
// handles and addresses: nothing allocates, nothing is looked up by name.
//
// Events over a time range. Playback moves from `from` to `to` (seconds of unwrapped play time,
// counted from the clip's start: a looping clip at 2.5 passes of a 1 s clip is at 2.5). An event
// at clip time e fires for every pass k where from <= k * length + e < to, so each fires once per
// pass even when a frame steps over it or the loop wraps inside the frame. A clip that does not
// loop stops at its length: the range is cut there, and an event at the very end fires when
// playback reaches the end.
//
// Calls out. Events, and an "active" curve that switches an object, run game code, which may
// destroy or deactivate anything, the animator and these bindings included. Each call is followed
// by `stillOn()`, the caller's test that it may go on (its handle live, the same state playing);
// when it answers false the walk returns at once without touching `this` again.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/authoring/reflection.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace platform {

class ClipBindings {
  public:
    // Resolves `clip` (prepared here if it never was) on `animated`. Missing children and
    // components leave their curves unbound; an event method that no component of `animated` has
    // is reported with the clip and the event. Reuses the storage of the last resolve.
    void Resolve(AnimationClip* clip, SceneObject& animated);
    void Clear();
    AnimationClip* Clip() const { return clip_.Get(); }
    bool IsFor(const AnimationClip* clip) const { return clip != nullptr && clip_.Get() == clip; }

    // Writes every bound curve at clip time `time` (wrapped or held as the clip says), blended
    // with `weight` (1: the curve's value; below 1: that share of the way from the current value).
    template <class StillOn>
    bool Sample(float time, float weight, StillOn&& stillOn) {
        const AnimationClip* clip = clip_.Get();
        if (clip == nullptr) return true;
        const float t = ClipTime(*clip, time);
        for (size_t i = 0; i < curves_.size(); ++i) {
            const Bound& b = curves_[i];
            Object* target = b.target.Get();
            if (target == nullptr || b.curve >= clip->curves.size()) continue;
            const float value = clip->curves[b.curve].curve.Evaluate(t);
            if (b.kind == CurveTarget::Kind::Active) {
                if (WriteActive(*target, value, weight) && !stillOn()) return false;
            } else {
                Write(b, *target, value, weight);
            }
        }
        return true;
    }

    // Fires the events between `from` and `to` (see the top of this file); false when stopped
    // by `stillOn`.
    template <class StillOn>
    bool FireEvents(float from, float to, StillOn&& stillOn) {
        const AnimationClip* clip = clip_.Get();
        if (clip == nullptr || to <= from || events_.empty()) return true;
        const float length = clip->Length();
        const bool loop = clip->loop && length > 0.0f;
        if (!loop) return FirePass(*clip, from, std::min(to, length), to >= length && from < length, stillOn);
        // Bounded: a frame that spans many passes fires each event a few times, not thousands.
        constexpr double kMaxPasses = 4;
        const double first = std::floor(static_cast<double>(from) / length);
        const double last = std::min(std::floor(static_cast<double>(to) / length), first + kMaxPasses);
        for (double pass = first; pass <= last; ++pass) {
            const float base = static_cast<float>(pass * length);
            const float lo = pass == first ? from - base : 0.0f;
            const float hi = std::min(to - base, length);
            if (!FirePass(*clip, lo, hi, false, stillOn)) return false;
        }
        return true;
    }

    // Clip time at play time `time`: wrapped for a looping clip, held at the ends otherwise.
    static float ClipTime(const AnimationClip& clip, float time);

  private:
    struct Bound {
        Ref<Object> target;  // the transform, scene object or component written
        void* address = nullptr;
        const ValueType* type = nullptr;
        size_t curve = 0;
        CurveTarget::Kind kind = CurveTarget::Kind::Invalid;
        int axis = -1;
    };
    struct EventTarget {
        size_t event = 0;  // index into the clip's events
        Ref<Component> target;
        const MethodInfo* method = nullptr;
        EventArg arg;
    };

    template <class StillOn>
    bool FirePass(const AnimationClip& clip, float lo, float hi, bool withEnd, StillOn& stillOn) {
        for (size_t i = 0; i < events_.size(); ++i) {
            const float at = clip.events[events_[i].event].time;
            if (at < lo || (at >= hi && !(withEnd && at == hi))) continue;
            Component* target = events_[i].target.Get();
            if (target == nullptr) continue;
            Invoke(*target, events_[i]);
            if (!stillOn()) return false;
        }
        return true;
    }

    static void Invoke(Component& target, const EventTarget& call);
    static void Write(const Bound& bound, Object& target, float value, float weight);
    // Switches the object; true when it changed (game code ran).
    static bool WriteActive(Object& target, float value, float weight);

    Ref<AnimationClip> clip_;
    std::vector<Bound> curves_;
    std::vector<EventTarget> events_;  // in event time order
};

}  // namespace platform
