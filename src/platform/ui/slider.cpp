/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and the handle. A
 * pointer position becomes a fraction of the track, then a value, and goes through Set like values
 * given by code. Set limits the value, stores it, moves the anchors and only then calls the
 * listeners. Enabling limits the authored value as well, but tells nobody.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/authoring/reflect.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/scene_object.h"

namespace platform {

void Slider::SetRange(float minValue, float maxValue) {
    if (minValue > maxValue) std::swap(minValue, maxValue);
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Needed even when the value stays: 5 is half of 0 to 10 but a quarter of 0 to 20, so the
    // anchors must move although no listener is called.
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    wholeNumbers_ = wholeNumbers;
    Set(value_, true);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const {
    // An empty range would divide by zero; it counts as being at the minimum.
    if (maxValue_ <= minValue_) return 0.0f;
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

float Slider::Allowed(float value) const {
    // NaN would pass through the clamp and never compare equal to the stored value.
    if (std::isnan(value)) value = minValue_;
    // Halves round away from zero. In a range of 0 to 2.5, a value of 2.5 rounds to 3 and the
    // clamp below brings it back to 2.5.
    if (wholeNumbers_) value = std::round(value);
    // Rounding may step past an end that is not a whole number; the ends win.
    return std::clamp(value, minValue_, maxValue_);
}

void Slider::Set(float value, bool notify) {
    const float allowed = Allowed(value);
    // An unchanged value still refreshes the anchors, because the range around it may have
    // changed.
    if (allowed == value_) {
        UpdateVisuals();
        return;
    }
    value_ = allowed;
    UpdateVisuals();
    if (!notify) return;
    const auto listeners = onValueChanged.Snapshot();
    if (!listeners) return;
    const LifecycleWalk walk;  // what the listeners destroy stays in memory until they are done
    // A listener may destroy the slider; the reference is checked before each call and the
    // remaining listeners are then skipped.
    const Ref<Slider> self(this);
    for (const auto& listener : *listeners) {
        if (self.IsNull()) return;
        ComponentLifecycle::Guarded(*this, "a value-changed listener",
                                    [&listener, allowed] { listener(allowed); });
    }
}

// A part whose parent has no AnchoredRect is passed over like a missing part. The parent is
// measured and not the part itself, since the part's own anchors move with the value.
const AnchoredRect* Slider::Track() const {
    for (const Ref<AnchoredRect>& part : {handleRect, fillRect}) {
        const AnchoredRect* rect = part.Get();
        if (rect == nullptr) continue;
        if (const SceneObject* parent = rect->GetSceneObject().Parent()) {
            if (const AnchoredRect* track = parent->GetComponent<AnchoredRect>()) return track;
        }
    }
    return GetComponent<AnchoredRect>();
}

void Slider::FollowPointer(Vector2 point) {
    const AnchoredRect* track = Track();
    if (track == nullptr) return;
    const PixelRect& r = track->ScreenRect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0.0f) return;
    // With a track from x 100, 200 wide, a pointer at 250 gives 0.75, or 0.25 from right to left;
    // in a range of 0 to 10 that is 7.5 or 2.5. Pointers beyond the track count as its nearest
    // end.
    float t = std::clamp(horizontal ? (point.x - r.x) / length : (point.y - r.y) / length, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::BottomToTop) t = 1.0f - t;
    SetValue(minValue_ + t * (maxValue_ - minValue_));
}

void Slider::UpdateVisuals() {
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Screen y runs downwards, so a slider that grows upwards fills from the bottom edge.
    const bool fromEnd = direction == Direction::RightToLeft || direction == Direction::BottomToTop;
    const float t = NormalizedValue();
    const auto axis = [horizontal](Vector2& v) -> float& { return horizontal ? v.x : v.y; };
    // Anchors across the axis keep their authored values. At 0.25 a fill from the start spans 0 to
    // 0.25, one from the end 0.75 to 1.
    if (AnchoredRect* fill = fillRect.Get()) {
        axis(fill->anchorMin) = fromEnd ? 1.0f - t : 0.0f;
        axis(fill->anchorMax) = fromEnd ? 1.0f : t;
    }
    if (AnchoredRect* handle = handleRect.Get()) {
        axis(handle->anchorMin) = fromEnd ? 1.0f - t : t;
        axis(handle->anchorMax) = axis(handle->anchorMin);
    }
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Pressable::OnPointerDown(event);
    if (IsInteractable()) FollowPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (IsInteractable() && IsPressed()) FollowPointer(event.position);
}

// Authored fields are written without passing through Set, so the value is limited here before the
// anchors are first derived from it.
void Slider::OnEnable() {
    Pressable::OnEnable();
    value_ = Allowed(value_);
    UpdateVisuals();
}

}  // namespace platform

GW_REFLECT(platform::Slider, "Slider", platform::Pressable)
    .Field("minValue", &platform::Slider::minValue_)
    .Field("maxValue", &platform::Slider::maxValue_)
    .Check("maxValue", "a value not below minValue",
           [](const platform::Slider& s) { return s.MaxValue() >= s.MinValue(); })
    .Field("wholeNumbers", &platform::Slider::wholeNumbers_)
    .Field("value", &platform::Slider::value_)
    .Field("direction", &platform::Slider::direction)
    .Check("direction", "LeftToRight (0), RightToLeft (1), BottomToTop (2) or TopToBottom (3)",
           [](const platform::Slider& s) { return s.direction <= platform::Slider::Direction::TopToBottom; })
    .Field("fillRect", &platform::Slider::fillRect)
    .Field("handleRect", &platform::Slider::handleRect)
    .Method("SetValue", &platform::Slider::SetValue);
