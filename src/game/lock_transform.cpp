/*
 * Captures the object's world angles and position on enable, then after each frame turns the
 * object toward its target and writes the locked axes back from that capture. Enabling again
 * captures afresh, so the locks hold the pose of the latest enable.
 */
#include "game/lock_transform.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void LockTransform::OnEnable() {
    rotation = GetTransform().EulerAngles();
    position = GetTransform().Position();
}

void LockTransform::OnAfterFrame() {
    platform::Transform& own = GetTransform();
    // The turn comes before the rotation locks, so a locked angle wins over it: with Y locked at
    // 30, a turn to (10, 80, 0) ends as (10, 30, 0).
    if (const platform::Transform* looked = lookAt.Get()) own.LookAt(looked->Position(), looked->Up());
    if (lockRotationX || lockRotationY || lockRotationZ) {
        const platform::Vector3 current = own.EulerAngles();
        own.SetEulerAngles({lockRotationX ? rotation.x : current.x, lockRotationY ? rotation.y : current.y,
                            lockRotationZ ? rotation.z : current.z});
    }
    if (lockTranslationX || lockTranslationY || lockTranslationZ) {
        // Unlocked axes are written back unchanged: with X locked at 2, (5, 1, 3) becomes (2, 1,
        // 3).
        const platform::Vector3 current = own.Position();
        own.SetPosition({lockTranslationX ? position.x : current.x, lockTranslationY ? position.y : current.y,
                         lockTranslationZ ? position.z : current.z});
    }
}

}  // namespace Orvelle::Gloamward

using Orvelle::Gloamward::LockTransform;

GW_REFLECT(LockTransform, "Orvelle.Gloamward.LockTransform", platform::Component)
    .Field("lockRotationX", &LockTransform::lockRotationX)
    .Field("lockRotationY", &LockTransform::lockRotationY)
    .Field("lockRotationZ", &LockTransform::lockRotationZ)
    .Field("lookAt", &LockTransform::lookAt)
    .Field("lockTranslationX", &LockTransform::lockTranslationX)
    .Field("lockTranslationY", &LockTransform::lockTranslationY)
    .Field("lockTranslationZ", &LockTransform::lockTranslationZ);
