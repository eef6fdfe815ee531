#pragma once
// `Pressable`: the base of the controls a pointer presses (Button, Slider). It follows the
// pointers over it and the one pressing it, and shows its state on its target graphic (by default
// the graphic on its own object) as a tint: `pressedColor` while the pointer that pressed it last
// holds it down and is over it, `disabledColor` while it is not interactable, `normalColor`
// otherwise.
//
// A control that is not interactable ignores pointers (it still catches them: what lies beneath
// gets nothing). The pointer handlers are virtual so that a derived control can add to them;
// it calls these first to keep the state and the tint right.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_receivers.h"

namespace platform {

template <class T>
struct ReflectionOf;

class Pressable : public Component,
                  public IPointerEnterReceiver,
                  public IPointerExitReceiver,
                  public IPointerDownReceiver,
                  public IPointerUpReceiver {
  public:
    // Authored settings.
    Ref<Graphic> targetGraphic;  // empty: the graphic on this object
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // A pointer holds it down / is over it.
    bool IsPressed() const { return pressedBy_ != kNobody; }
    bool IsHovered() const { return hovers_ > 0; }

    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    // The graphic the tint goes on, or nullptr.
    Graphic* Target() const;
    // Puts the tint of the current state on the target graphic.
    void ApplyTint();

  protected:
    Pressable() = default;
    void OnEnable() override;
    void OnDisable() override;

  private:
    template <class>
    friend struct ReflectionOf;  // the authored fields below
    static constexpr int64_t kNobody = INT64_MIN;
    bool interactable_ = true;
    int64_t pressedBy_ = kNobody;  // the pointer holding it down
    bool pressInside_ = false;     // that pointer is over it
    int hovers_ = 0;               // pointers over it
};

}  // namespace platform
