#pragma once
// `Slider`: a value between `MinValue()` and `MaxValue()` (whole numbers only with
// `WholeNumbers()`), shown by a fill that grows from the start of the track and a handle that sits
// at the value, and set by a pointer going down on the slider or dragging along it.
//
// The track is the rectangle of the handle's parent (or else of the fill's parent, or else of
// the slider's own object); `direction` says which of its ends is the minimum. The slider writes
// the anchors of `fillRect` and `handleRect` along its axis.
//
// Every change of the value, by a pointer or by SetValue, calls the `onValueChanged` listeners
// once with the new value; setting the value it already has calls nothing. Each listener is game
// code on its own (logged when it throws, the others still run).

#include <cstdint>

#include "platform/core/delegate.h"
#include "platform/core/ref.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/pressable.h"

namespace platform {

template <class T>
struct ReflectionOf;

class Slider : public Pressable, public IDragReceiver {
  public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Authored settings (with the value and its range, below).
    Direction direction = Direction::LeftToRight;
    Ref<AnchoredRect> fillRect;
    Ref<AnchoredRect> handleRect;
    // Added by code.
    MulticastDelegate<void(float)> onValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // A range whose ends are the wrong way round is taken the right way round. The value is
    // brought inside it (telling the listeners when it moves).
    void SetRange(float minValue, float maxValue);
    void SetWholeNumbers(bool wholeNumbers);

    float Value() const { return value_; }
    // Clamped to the range and, with whole numbers, rounded; listeners called when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range, 0 at the minimum.
    float NormalizedValue() const;

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool UsesDragThreshold() const override { return false; }

  protected:
    void OnEnable() override;

  private:
    template <class>
    friend struct ReflectionOf;  // the authored fields below
    void Set(float value, bool notify);
    float Allowed(float value) const;
    void FollowPointer(Vector2 screenPoint);
    void UpdateVisuals();
    const AnchoredRect* Track() const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace platform
