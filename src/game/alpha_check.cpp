/*
 * Sets a sprite's alpha from its distance to a target, using an action held between enable and
 * disable. OnCreate looks up the sprite reference that Compute reads on each poll, and AlphaAt
 * does the arithmetic without touching the scene.
 */
#include "game/alpha_check.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Gloamward {
namespace {

using Tools::CoroutineHolder;

// Hold and release both build the action here, so they name the same method and object.
CoroutineHolder::Poolable ComputeAction(AlphaCheck* self) {
    return CoroutineHolder::Poolable::Bind<&AlphaCheck::Compute>(self);
}

// The finite test is needed because std::clamp passes NaN through; infinity also gives 0, not 1.
float Clamp01(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void AlphaCheck::OnCreate() {
    renderer = GetComponent<platform::SpriteRenderer>();
    if (renderer.IsNull()) {
        platform::log::Error("Sprite component not present on object ! AlphaCheck disabled.");
        SetEnabled(false);
    }
}

void AlphaCheck::OnEnable() { CoroutineHolder::HoldPoolable(ComputeAction(this)); }

void AlphaCheck::OnDisable() { CoroutineHolder::ReleasePoolable(ComputeAction(this)); }

float AlphaCheck::AlphaAt(float d) const {
    // With radii 0.2 and 0.5, a distance of 0.35 gives 0.15 / 0.3 = 0.5 before the curve shapes
    // it. Inverted radii make the span negative and take the step too.
    const float span = radiusOut - radiusIn;
    // Without a span between the radii the fade is a step at radiusOut.
    const float normalised = span > 0.0f ? (d - radiusIn) / span : (d >= radiusOut ? 1.0f : 0.0f);
    const float u = blend.Evaluate(Clamp01(normalised));
    return Clamp01(slider.NormalizedValue(slider.Evaluate(u)));
}

bool AlphaCheck::Compute() {
    const platform::Transform* followed = target.Get();
    platform::SpriteRenderer* sprite = renderer.Get();
    if (followed == nullptr || sprite == nullptr) return false;
    const platform::Vector2 from = GetTransform().Position().xy() + offset;
    sprite->color.a = AlphaAt(platform::Vector2::Distance(from, followed->Position().xy()));
    return true;
}

}  // namespace Orvelle::Gloamward

using Orvelle::Gloamward::AlphaCheck;

GW_REFLECT(AlphaCheck, "Orvelle.Gloamward.AlphaCheck", platform::Component)
    .Field("slider", &AlphaCheck::slider)
    .Field("target", &AlphaCheck::target)
    .Field("radiusIn", &AlphaCheck::radiusIn)
    .Field("radiusOut", &AlphaCheck::radiusOut)
    .Field("offset", &AlphaCheck::offset)
    .Field("blend", &AlphaCheck::blend);
