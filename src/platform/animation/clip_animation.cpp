/*
 * Plays one clip at a time on an object. Both Play forms go through Start, which binds the clip
 * and rewinds; Advance then moves the time, writes the curves and fires the events passed. Those
 * calls can run game code that re-enters this component, so a changed generation_ ends the step
 * under way.
 */
#include "platform/animation/clip_animation.h"

#include "platform/animation/animation_service.h"
#include "platform/authoring/reflect.h"

namespace platform {

void ClipAnimation::OnEnable() {
    EnsureAnimationService();
    JoinInstanceList();
}

bool ClipAnimation::Start(AnimationClip* which) {
    if (which == nullptr) return false;
    ++generation_;
    current_ = which;
    // Replaying the bound clip keeps its bindings, so hierarchy changes need Rebind.
    if (!bindings_.IsFor(which)) bindings_.Resolve(which, GetSceneObject());
    time_ = 0.0f;
    playing_ = true;
    return true;
}

bool ClipAnimation::Play() { return Start(clip.Get()); }

// On a shared name `clip` wins, then list order; an unknown name leaves playback as it was.
bool ClipAnimation::Play(std::string_view name) {
    if (AnimationClip* c = clip.Get(); c != nullptr && c->Name() == name) return Start(c);
    for (const auto& other : clips) {
        if (AnimationClip* c = other.Get(); c != nullptr && c->Name() == name) return Start(c);
    }
    return false;
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    const AnimationClip* c = bindings_.Clip();
    return IsPlaying() && c != nullptr && c->Name() == name;
}

void ClipAnimation::SetTime(float seconds) {
    ++generation_;
    time_ = seconds;
}

void ClipAnimation::Rebind() {
    ++generation_;
    if (AnimationClip* c = current_.Get()) bindings_.Resolve(c, GetSceneObject());
}

void ClipAnimation::Advance(float deltaTime) {
    if (!autoPlayed_) {
        // At the first step rather than on enable, so that a clip set after AddComponent counts.
        autoPlayed_ = true;
        if (current_.Get() == nullptr) current_ = clip;
        // From a time set before this first step (SetTime), or from the start.
        if (playAutomatically && !playing_ && clip.Get() != nullptr) {
            // Start rewinds to 0, so the earlier time is saved and put back.
            const float from = time_;
            Start(clip.Get());
            time_ = from;
        }
    }
    if (!playing_) return;
    if (current_.Get() == nullptr) {
        playing_ = false;
        return;
    }
    if (!bindings_.IsFor(current_.Get())) bindings_.Resolve(current_.Get(), GetSceneObject());
    const Ref<ClipAnimation> self(this);
    const unsigned generation = generation_;
    // Tests the handle first, since the component may be gone by then.
    auto stillOn = [self, generation] {
        const ClipAnimation* me = self.Get();
        return me != nullptr && me->generation_ == generation && me->playing_ && me->IsActiveAndEnabled();
    };
    const float from = time_;
    time_ += deltaTime;
    if (!bindings_.Sample(time_, 1.0f, stillOn)) return;
    if (!bindings_.FireEvents(from, time_, stillOn)) return;
    const AnimationClip* c = bindings_.Clip();
    // Checked after the events so one at the very end still fires: with length 1, a step from 0.9
    // to 1.1 fires an event at 1.0, then stops.
    if (c != nullptr && !c->loop && time_ >= c->Length()) playing_ = false;
}

}  // namespace platform

GW_REFLECT(platform::ClipAnimation, "ClipAnimation", platform::Component)
    .Field("clip", &platform::ClipAnimation::clip)
    .Field("clips", &platform::ClipAnimation::clips)
    .Field("playAutomatically", &platform::ClipAnimation::playAutomatically);
