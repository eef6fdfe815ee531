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
//
// A control that does what the back key does (a level's Back, which the back key's handler calls)
// is reached only on purpose: Shift+Tab or the arrows, never Tab or scanning while anything else
// can be tapped, so that a child pressing on does not leave by it.
//
// While a modal panel is open (the parental gate's question, or the topmost overlay the back key
// would close: the parents' corner, its credits, ...), only its own targets take focus.
//
// Single-switch scanning: an interval given on the command line holds for the whole run. Without
// one, the ring scans at the interval the parents chose in their corner (gate/switch_scan_setting.h):
// the stored one from the start, and a new one from the frame after they choose it.

#include <cstdint>
#include <vector>

#include "input/hittable_targets.h"
#include "platform/core/frame_service.h"
#include "platform/input/tap_injecting_backend.h"
#include "platform/render/render_target.h"
#include "platform/ui/button_targets.h"
#include "platform/ui/focus_ring.h"

namespace Orvelle::Gloamward {
class HomeButton;
}  // namespace Orvelle::Gloamward

namespace gloamward::app {

class KeyboardAccess {
  public:
    // `commandLineSeconds`: --switch-scan's interval; 0 when it was not given.
    explicit KeyboardAccess(float commandLineSeconds = 0.0f);
    ~KeyboardAccess();
    KeyboardAccess(const KeyboardAccess&) = delete;
    KeyboardAccess& operator=(const KeyboardAccess&) = delete;

    // `frame`: where the ring is drawn (nullptr: not drawn).
    void Install(platform::RenderTarget* frame);

    platform::FocusRing& Ring() { return ring_; }

  private:
    // Frame step 1, after the ring: takes up the parents' new interval, if any.
    struct SettingStep final : platform::FrameService {
        explicit SettingStep(KeyboardAccess& owner) : access(owner) {}
        void RunStep() override;
        KeyboardAccess& access;
    };

    // The open panel that alone takes focus, or nullptr.
    static const platform::SceneObject* OpenPanel();
    // Whether the back key's handler calls something on `target`'s object.
    bool LeavesLikeTheBackKey(const platform::Component& target);

    platform::TapInjectingBackend taps_;
    platform::ButtonTargets buttons_;
    Orvelle::Tools::HittableTargets places_;
    platform::FocusRing ring_{taps_};
    SettingStep settingStep_{*this};
    bool followsSetting_;
    std::vector<Orvelle::Gloamward::HomeButton*> backKeys_;
    uint32_t settingSeen_ = 0;  // SwitchScanChanges() when the interval was last taken up
    bool installed_ = false;
};

}  // namespace gloamward::app
