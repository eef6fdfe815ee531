#pragma once
// `AlphaCheck`: fades the sprite of its object by the distance, in x and y, from its measuring
// point (its position plus `offset`) to `target`: the blend is 0 at `radiusIn` or nearer and 1 at
// `radiusOut` or farther, shaped by `blend` in between; `slider` maps the blend onto its 0-255
// range and the sprite's alpha becomes that value's share of the slider's limits (with the
// defaults, the blend itself). Red, green and blue stay as they are.
//
// The work is a pollable action of the routine host, held while the component is enabled; it
// is dropped once the target or the sprite is gone, until the next enable. An object without a
// sprite is said once in the log, and the component switches itself off. A fade whose numbers
// are not finite (equal radii, a curve answering NaN) ends at a clean 0 or 1.

#include "platform/animation/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"
#include "platform/render/sprite_renderer.h"
#include "runtime/min_max_slider.h"

namespace Orvelle::Gloamward {

class AlphaCheck : public platform::Component {
  public:
    // Authored settings.
    Tools::MinMaxSlider slider{.limitMin = 0.0f, .limitMax = 255.0f, .min = 0.0f, .max = 255.0f};
    platform::Ref<platform::Transform> target;
    float radiusIn = 0.2f;   // scene units
    float radiusOut = 0.5f;  // scene units
    platform::Vector2 offset;
    platform::AnimationCurve blend{platform::Keyframe(0.0f, 0.0f, 1.0f, 1.0f),
                                   platform::Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};

    platform::Ref<platform::SpriteRenderer> renderer;  // found on creation

    // One frame of fading (the pollable action); false when the target or the sprite is gone.
    bool Compute();
    // The alpha for a distance `d`, as Compute sets it; always within 0..1.
    float AlphaAt(float d) const;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Orvelle::Gloamward
