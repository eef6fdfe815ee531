/*
 * Adds up the length a list needs along one axis and stores it in the container's rectangle; the
 * two steps are separate, so a caller can measure without writing.
 */
#include "localisation/list_size.h"

#include <cmath>

#include "platform/ui/anchored_rect.h"

namespace Orvelle::Tools {

float ListSize(const platform::SceneObject& container, const platform::ListLayout& layout, bool vertical,
               bool fixedSize, float itemSize) {
    const size_t children = container.ChildCount();
    // The test keeps the unsigned children - 1 from wrapping when there are none. Three children
    // with spacing 10, padding 5 and 5, and itemSize 40 with one inactive give 20 + 10 + 80 = 110.
    float sum = children > 0 ? layout.spacing * static_cast<float>(children - 1) : 0.0f;
    const platform::LayoutPadding& padding = layout.padding;
    sum += static_cast<float>(vertical ? padding.top + padding.bottom : padding.left + padding.right);
    for (size_t i = 0; i < children; ++i) {
        const platform::SceneObject& child = container.Child(i);
        if (fixedSize) {
            if (child.ActiveSelf()) sum += itemSize;
        } else if (const auto* rect = child.GetComponent<platform::AnchoredRect>()) {
            // A layout pins its children's anchors together, so sizeDelta is their size.
            sum += vertical ? rect->sizeDelta.y : rect->sizeDelta.x;
        }
    }
    return sum;
}

void SetListSize(platform::SceneObject& container, bool vertical, float sum) {
    auto* rect = container.GetComponent<platform::AnchoredRect>();
    if (rect == nullptr) return;
    (vertical ? rect->sizeDelta.y : rect->sizeDelta.x) = std::trunc(sum);
}

}  // namespace Orvelle::Tools
