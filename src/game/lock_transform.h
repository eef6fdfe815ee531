#pragma once
// `LockTransform`: holds chosen axes of its object's world rotation (Euler angles, degrees) and
// world position at the values they had when it was enabled, and can keep the object turned
// toward `lookAt` (with `lookAt`'s up as up). It acts after every frame's updates, so whatever
// moved the object during the frame is corrected before it is drawn.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"

namespace Orvelle::Gloamward {

class LockTransform : public platform::Component {
  public:
    // Authored settings.
    bool lockRotationX = false;
    bool lockRotationY = false;
    bool lockRotationZ = false;
    platform::Ref<platform::Transform> lookAt;  // may be absent
    bool lockTranslationX = false;
    bool lockTranslationY = false;
    bool lockTranslationZ = false;

    platform::Vector3 rotation;  // Euler angles captured on enable
    platform::Vector3 position;  // world position captured on enable

  protected:
    void OnEnable() override;

  private:
    void OnAfterFrame() override;
};

}  // namespace Orvelle::Gloamward
