#pragma once
// `PointerData`: one pointer (a finger or a mouse button) in one frame, as the touch event manager
// collected and classified it, with the ray through it and the hit it is being offered for.
//
// The manager hands records to touchables and handlers by reference. It reuses them: a record is
// valid, and keeps its content, until the manager's next collection (the next frame's routine
// pass). A handler that needs a value longer copies it.

#include <cstdint>

#include "platform/core/vector.h"

namespace Orvelle::Tools {

class PointerData {
  public:
    enum class TypeEvent : int32_t {
        Release = 0,     // a touch ended; a mouse button went up
        Drag = 1,        // moved farther than the dead zone since the last frame
        Stay = 2,        // down and within the dead zone
        Press = 3,       // a touch began; a mouse button went down
        ForcePress = 4,  // never collected; ignored by the dispatch
        Cancel = 5,      // the device took a touch away; also the manager's synthetic cancel
    };
    static constexpr int kTypeEventCount = 6;

    PointerData() = default;
    // Stores the three values; the ray, hit position and hit normal start at zero.
    PointerData(platform::Vector2 pointerPos, TypeEvent type, int32_t pointerID);

    // Makes this record what the constructor with these values would make.
    void Reset(platform::Vector2 pointerPos, TypeEvent type, int32_t pointerID);

    TypeEvent Type() const { return type; }
    // Screen position, pixels (y downwards).
    platform::Vector2 PointerPos() const { return pointerPos; }
    // The finger id; -1, -2, -3 for mouse buttons 0, 1, 2; -1 for the synthetic cancel.
    int32_t IdPointer() const { return idPointer; }

    // World point of the hit being offered (2D hits have z = 0); zero until a hit is offered.
    platform::Vector3 HitPosition;
    // Surface normal at that hit (2D normals have z = 0).
    platform::Vector3 HitNormal;
    // The main camera's ray through the pointer.
    platform::Ray Ray;

  private:
    TypeEvent type = TypeEvent::Release;
    platform::Vector2 pointerPos;
    int32_t idPointer = 0;
};

}  // namespace Orvelle::Tools
