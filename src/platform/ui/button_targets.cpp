/*
 * Offers buttons to the focus ring in two steps: Collect gathers candidates unfiltered, and Locate
 * decides whether one can be focused now and where it is.
 */
#include "platform/ui/button_targets.h"

#include "platform/core/find_objects.h"
#include "platform/core/scene_object.h"
#include "platform/ui/anchored_rect.h"

namespace platform {

void ButtonTargets::Collect(std::vector<Ref<Component>>& candidates) {
    found_.clear();
    FindObjectsOfType<Button>(found_);
    for (Button* button : found_)
        candidates.emplace_back(button);
}

bool ButtonTargets::Locate(const Component& candidate, PixelRect& where) const {
    const auto* button = dynamic_cast<const Button*>(&candidate);
    if (button == nullptr || !button->IsActiveAndEnabled() || !button->IsInteractable()) return false;
    const auto* rect = button->GetSceneObject().GetComponent<AnchoredRect>();
    if (rect == nullptr) return false;
    where = rect->ScreenRect();
    // A button not yet laid out has an empty rectangle and is refused here, with `where` already
    // overwritten.
    return where.width > 0.0f && where.height > 0.0f;
}

}  // namespace platform
