#include "game/spent_hiding_place.h"

#include "game/object_ghost.h"

namespace Orvelle::Gloamward {

bool IsSpentHidingPlace(const platform::SceneObject& object) {
    // The collider a tap hits may sit on the place itself or below it.
    for (const platform::SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        if (const auto* place = at->GetComponent<ObjectGhost>()) return place->won || place->triggered;
    }
    return false;
}

}  // namespace Orvelle::Gloamward
