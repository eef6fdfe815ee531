#pragma once
// `ClipAnimation`: plays one clip at a time on its object, without a state machine. `clip` is
// the default clip, played when the component is first enabled if `playAutomatically` (from the
// start, or from a time set before its first animation step); `clips` are the others that
// Play(name) finds by their names.
// A clip that does not loop stops playing at its end, holding its last pose.

#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_bindings.h"
#include "platform/core/component.h"
#include "platform/core/instance_list.h"

namespace platform {

class ClipAnimation : public Component, public Listed<ClipAnimation> {
  public:
    Ref<AnimationClip> clip;
    std::vector<Ref<AnimationClip>> clips;
    bool playAutomatically = true;

    // Plays the default clip (or the one named, among `clip` and `clips`) from the start; false
    // when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_ && bindings_.Clip() != nullptr; }
    bool IsPlaying(std::string_view name) const;

    // Play time (seconds) of the current clip, the default one until another is played.
    float Time() const { return time_; }
    void SetTime(float seconds);
    // The current clip (the default until another is played), or nullptr.
    AnimationClip* CurrentClip() const { return current_.Get(); }

    // Resolves the bindings again: after the hierarchy under the object changed.
    void Rebind();

    // The animation step (animation_service.h).
    void Advance(float deltaTime);

  protected:
    void OnEnable() override;
    void OnDisable() override { LeaveInstanceList(); }

  private:
    bool Start(AnimationClip* which);

    Ref<AnimationClip> current_;
    ClipBindings bindings_;
    float time_ = 0.0f;
    unsigned generation_ = 0;  // bumped by every Play, SetTime and Rebind
    bool playing_ = false;
    bool autoPlayed_ = false;
};

}  // namespace platform
