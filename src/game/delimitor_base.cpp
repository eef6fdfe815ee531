/*
 * Hands the limiter's settings and the current frame time to the rig maths; only the turn also
 * takes this object's world rotation, as its reference.
 */
#include "game/delimitor_base.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace Orvelle::Tools::rig {

platform::Quaternion DelimitorBase::Limit(platform::Quaternion rotation) const {
    return LimitRotation(*this, rotation, GetTransform().Rotation(),
                         platform::Engine::Get().Clock().FrameTime());
}

platform::Vector2 DelimitorBase::Limit(platform::Vector2 position) const {
    return LimitPan(*this, position, platform::Engine::Get().Clock().FrameTime());
}

}  // namespace Orvelle::Tools::rig
