/*
 * Works out a rectangle from its parent's and five placement fields, and registers those fields of
 * AnchoredRect for authoring.
 */
#include "platform/ui/anchored_rect.h"

#include "platform/authoring/reflect.h"

namespace platform {

PixelRect PlaceRect(const PixelRect& parent, const RectPlacement& p) {
    const float left = parent.x + p.anchorMin.x * parent.width;
    const float right = parent.x + p.anchorMax.x * parent.width;
    const float top = parent.y + p.anchorMin.y * parent.height;
    const float bottom = parent.y + p.anchorMax.y * parent.height;
    const float width = right - left + p.sizeDelta.x;
    const float height = bottom - top + p.sizeDelta.y;
    // The pivot is placed first and the edges follow from it. In a parent 200 wide at x 0, anchors
    // 0 and 1, sizeDelta -20, pivot 0.5 and no offset give width 180, pivotX 100 and a left edge
    // of 100 - 90 = 10.
    const float pivotX = left + (right - left) * p.pivot.x + p.anchoredPosition.x;
    const float pivotY = top + (bottom - top) * p.pivot.y + p.anchoredPosition.y;
    return {pivotX - p.pivot.x * width, pivotY - p.pivot.y * height, width, height};
}

}  // namespace platform

GW_REFLECT(platform::AnchoredRect, "AnchoredRect", platform::Component)
    .Field("anchorMin", &platform::AnchoredRect::anchorMin)
    .Field("anchorMax", &platform::AnchoredRect::anchorMax)
    .Field("pivot", &platform::AnchoredRect::pivot)
    .Field("anchoredPosition", &platform::AnchoredRect::anchoredPosition)
    .Field("sizeDelta", &platform::AnchoredRect::sizeDelta);
