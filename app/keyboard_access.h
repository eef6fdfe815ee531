#pragma once
// Play without touching the screen: the focus ring (platform/ui/focus_ring.h) on the game's
// buttons and hiding places, its taps injected in front of the input backend the run uses.
//
//   platform::Input::Get().SetBackend(...);   // the window's or a script's
//   KeyboardAccess access(options.switchScan);
//   access.Install(frame);                     // after the UI renderer: the ring is drawn over it
//
// Install puts its backend in front of the one `Input` has then, and gives that one back when it
// goes (if it is still the one `Input` polls).

#include "input/hittable_targets.h"
#include "platform/input/tap_injecting_backend.h"
#include "platform/render/render_target.h"
#include "platform/ui/button_targets.h"
#include "platform/ui/focus_ring.h"

namespace gloamward::app {

class KeyboardAccess {
  public:
    // `scanSeconds`: single-switch scanning every that many seconds; 0: keys only.
    explicit KeyboardAccess(float scanSeconds = 0.0f);
    ~KeyboardAccess();
    KeyboardAccess(const KeyboardAccess&) = delete;
    KeyboardAccess& operator=(const KeyboardAccess&) = delete;

    // `frame`: where the ring is drawn (nullptr: not drawn).
    void Install(platform::RenderTarget* frame);

    platform::FocusRing& Ring() { return ring_; }

  private:
    platform::TapInjectingBackend taps_;
    platform::ButtonTargets buttons_;
    Orvelle::Tools::HittableTargets places_;
    platform::FocusRing ring_{taps_};
    bool installed_ = false;
};

}  // namespace gloamward::app
