/*
 * Plays a clip's position, scale and rotation curves on one object. The container's Play fills a
 * player and calls Hold, which records the starting pose and the length of a pass. Each Updating
 * then turns `loopProgress` into a curve time, has Sample write the pose and adds the frame time.
 * Hold has to come first, because the later steps rely on the pose and the durations it stores.
 * Releasing puts that pose back if the player was aborted.
 */
#include "play/animation_minified.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace Orvelle::Tools {
namespace {

using platform::Transform;
using platform::Vector3;
using Space = AnimationClipMinified::ESpace;

// The local scale that gives `world` under the transform's parent.
void SetWorldScale(Transform& pose, Vector3 world) {
    const Transform* parent = pose.Parent();
    if (parent == nullptr) {
        pose.SetLocalScale(world);
        return;
    }
    const Vector3 above = parent->LossyScale();
    // A world scale of 6 under a parent scale of 2 gives a local 3. Under a parent scale of 0 the
    // 6 is kept, which avoids dividing by zero.
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    pose.SetLocalScale({divide(world.x, above.x), divide(world.y, above.y), divide(world.z, above.z)});
}

}  // namespace

float AnimationMinifiedPlayer::Lifetime() const {
    const AnimationClipMinified* clip = elements.Get();
    // ReleaseCondition reads the member and not this -1. A looping clip plays on because Updating
    // leaves `lifetime` at the value from Hold.
    if (clip != nullptr && clip->Loops()) return -1.0f;
    return lifetime;
}

void AnimationMinifiedPlayer::Hold() {
    const AnimationClipMinified* clip = elements.Get();
    platform::SceneObject* object = target.Get();
    gone_ = clip == nullptr || object == nullptr;
    if (!gone_) {
        const Transform& pose = object->GetTransform();
        const bool world = clip->isWorld();
        // All three parts are recorded, whether or not a curve uses them, because Releasing writes
        // all three back.
        cachedPosition = world ? pose.Position() : pose.LocalPosition();
        cachedScale = world ? pose.LossyScale() : pose.LocalScale();
        cachedRotation = world ? pose.EulerAngles() : pose.LocalEulerAngles();
    }
    loopProgress = 0.0f;
    pong = false;
    // A clip of 1.5 seconds at scale 2 makes a pass of 3 seconds. With the clip or target gone the
    // length is 0.
    totalDuration = gone_ ? 0.0f : clip->duration * scale;
    lifetime = totalDuration;
    Player::Hold();
}

void AnimationMinifiedPlayer::Updating() {
    const AnimationClipMinified* clip = elements.Get();
    platform::SceneObject* object = target.Get();
    if (clip == nullptr || object == nullptr) {
        gone_ = true;
        return;
    }
    float time = 1.0f;  // a pass of no length shows its end
    if (totalDuration > 0.0f) {
        // A pass that ends exactly on a frame turns there too, not only one that a frame overran.
        if (clip->loop == AnimationClipMinified::ELoop::PingPong && loopProgress >= totalDuration)
            pong = !pong;
        // Keeps the overrun and does not restart at 0, so loops hold their pace: in a pass of 1
        // second, a progress of 1.25 becomes 0.25. On a return pass of a PingPong clip that reads
        // the curve at 0.75.
        loopProgress = std::fmod(loopProgress, totalDuration);
        time = loopProgress / totalDuration;
    }
    if (pong) time = 1.0f - time;
    Sample(*clip, object->GetTransform(), time);
    // Wrapping waits for the next Updating, so between updates LoopProgress() can be at or past
    // the length of a pass.
    loopProgress += platform::Engine::Get().Clock().FrameTime();
    // After 1 second of a 3 second pass, 2 are left; at zero or below ReleaseCondition holds.
    if (clip->loop == AnimationClipMinified::ELoop::None) lifetime = totalDuration - loopProgress;
}

void AnimationMinifiedPlayer::Sample(const AnimationClipMinified& clip, Transform& pose, float time) const {
    const bool world = clip.isWorld();
    const bool relative = clip.isRelative();
    if (clip.position.isUse) {
        const Vector3 value = (relative ? cachedPosition : Vector3{}) + clip.position.curve.Evaluate(time);
        if (world) {
            pose.SetPosition(value);
        } else {
            pose.SetLocalPosition(value);
        }
    }
    if (clip.scale.isUse) {
        // Relative scale is added, not multiplied: a recorded 2 and a curve value of 0.5 give 2.5.
        // In the Force modes the base is zero, so the curve must hold the full scale.
        const Vector3 value = (relative ? cachedScale : Vector3{}) + clip.scale.curve.Evaluate(time);
        if (world) {
            SetWorldScale(pose, value);
        } else {
            pose.SetLocalScale(value);
        }
    }
    if (clip.rotation.isUse) {
        // The angles are summed axis by axis in degrees, not composed as rotations.
        const Vector3 value = (relative ? cachedRotation : Vector3{}) + clip.rotation.curve.Evaluate(time);
        if (world) {
            pose.SetEulerAngles(value);
        } else {
            pose.SetLocalEulerAngles(value);
        }
    }
}

void AnimationMinifiedPlayer::Releasing() {
    if (!IsAborted()) return;
    const AnimationClipMinified* clip = elements.Get();
    platform::SceneObject* object = target.Get();
    if (clip == nullptr || object == nullptr) return;
    Transform& pose = object->GetTransform();
    // Restores in the space Hold recorded in. Parts without a curve are written too, replacing
    // what other code set on them during play.
    if (clip->isWorld()) {
        pose.SetPosition(cachedPosition);
        SetWorldScale(pose, cachedScale);
        pose.SetEulerAngles(cachedRotation);
    } else {
        pose.SetLocalPosition(cachedPosition);
        pose.SetLocalScale(cachedScale);
        pose.SetLocalEulerAngles(cachedRotation);
    }
}

std::shared_ptr<AnimationMinifiedPlayer> AnimationMinifiedContainer::Play(platform::SceneObject&) {
    auto player = std::make_shared<AnimationMinifiedPlayer>();
    player->elements = clip;
    player->target = target;
    player->scale = timeScale;
    // Comes after the three fields are set, because Hold reads them to record the pose and work
    // out the duration.
    player->Hold();
    return player;
}

}  // namespace Orvelle::Tools

// The quoted field names are separate from the C++ members, so renaming a member leaves them
// unchanged.
GW_REFLECT(Orvelle::Tools::AnimationMinifiedContainer, "Orvelle.Tools.AnimationMinifiedContainer",
           Orvelle::Tools::Container<>)
    .Field("clip", &Orvelle::Tools::AnimationMinifiedContainer::clip)
    .Field("target", &Orvelle::Tools::AnimationMinifiedContainer::target)
    .Field("timeScale", &Orvelle::Tools::AnimationMinifiedContainer::timeScale);

GW_REFLECT(Orvelle::Tools::AnimationMinifiedController, "Orvelle.Tools.AnimationMinifiedController",
           Orvelle::Tools::Controller<>)
    .Field("positionPlay", &Orvelle::Tools::AnimationMinifiedController::positionPlay)
    .Field("resources", &Orvelle::Tools::AnimationMinifiedController::resources);
