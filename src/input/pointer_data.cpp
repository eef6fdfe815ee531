/*
 * Fills pointer records, with the constructor going through Reset so that a reused record equals a
 * new one.
 */
#include "input/pointer_data.h"

namespace Orvelle::Tools {

PointerData::PointerData(platform::Vector2 pointerPos, TypeEvent type, int32_t pointerID) {
    Reset(pointerPos, type, pointerID);
}

void PointerData::Reset(platform::Vector2 pointerPos_, TypeEvent type_, int32_t pointerID) {
    type = type_;
    pointerPos = pointerPos_;
    idPointer = pointerID;
    // Without this a reused record would still carry the hit and ray of its earlier use.
    HitPosition = {};
    HitNormal = {};
    Ray = {};
}

}  // namespace Orvelle::Tools
