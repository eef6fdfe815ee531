#pragma once
// `FocusRing`: play without touching the screen. A ring stands on one of the things that can be
// tapped on the current screen (what its target sources name) and keys move it: Tab and
// Shift+Tab step through them in reading order, the arrow keys go to the nearest one in that
// direction (focus_navigation.h), Space or Enter taps. The tap is a finger press and release at
// the target's middle, injected in front of the real backend (tap_injecting_backend.h), so the
// game receives it as it receives a finger.
//
// Some targets are reached only on purpose (a way out of the screen, say, that a child pressing
// on would leave by): Shift+Tab and the arrows stand on them, but Tab, scanning and the hand-on
// from a lost target pass them by while anything else can be tapped.
//
// Modal panels: while the scope (SetScope) names an open panel, only targets inside it take
// focus; the ring moves into it at the first key, scan step or quarter second after it opens, and
// back to where it stood when it closes.
//
// Scanning (for a single switch): with a scan interval the ring moves on by itself every that
// many seconds, in reading order, and shows from the start; only a touch or a mouse press hides
// it then, not the mouse moving.
//
// The ring is drawn over the finished frame as a thick rounded outline around the target's screen
// rectangle, never over the target itself, and follows the target when it moves. While the child
// touches the screen or uses the mouse it hides and stops scanning; the first key brings it back
// where it was, doing nothing else. A target that can no longer be tapped (hidden, disabled,
// spent) is left for the next one in reading order; one that went with its scene is not: on the
// new screen the ring starts again from the first.
//
// Frames: it reads keys at frame step 1, after `Input`, and draws at the end of the drawing step.
// It calls no game code. It looks the screen's targets up again only on a key, a scan step, or
// when its target is lost (then at most four times a second); a frame that only follows the
// target allocates nothing.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/frame_service.h"
#include "platform/core/ref.h"
#include "platform/input/tap_injecting_backend.h"
#include "platform/render/color.h"
#include "platform/render/render_target.h"
#include "platform/ui/focus_navigation.h"
#include "platform/ui/focus_target_source.h"

namespace platform {

class FocusRing {
  public:
    // Warm amber on a dark edge: it stands out on light and dark scenes alike.
    static constexpr Pixel kColour{255, 170, 0, 255};
    static constexpr Pixel kEdgeColour{40, 20, 0, 255};
    static constexpr float kThickness = 10.0f;  // pixels of amber
    static constexpr float kEdge = 3.0f;        // pixels of dark edge on each side
    static constexpr float kGap = 6.0f;         // between the target's rectangle and the ring
    static constexpr float kRadius = 22.0f;     // of the ring's outer corners

    explicit FocusRing(TapInjectingBackend& taps);
    ~FocusRing();
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;

    // Sources are not owned and must outlive the ring; looked at in the order added.
    void AddSource(FocusTargetSource& source);
    // Which targets are reached only on purpose (see above); runs while the ring looks the
    // screen's targets up, so it may only read.
    void SetAside(std::function<bool(const Component&)> aside) { aside_ = std::move(aside); }
    // The open panel whose targets alone take focus now, or nullptr for the whole screen; asked
    // on keys and scan steps and at most four times a second, and may only read.
    void SetScope(std::function<const SceneObject*()> scope) { scope_ = std::move(scope); }
    // Seconds between scan steps; 0 (the default) scans not at all.
    void SetScanInterval(float seconds);
    // Reads keys from the next frame on, after the input step; draws into `frame` (nullptr: draws
    // nothing) after everything registered at the drawing step so far. Until the world is reset.
    void Install(RenderTarget* frame);

    // The target the ring stands on, or nullptr.
    Component* Focused() const { return focused_.Get(); }
    bool Visible() const { return visible_; }
    // Where the ring stands on screen, the target's rectangle; meaningful while Focused().
    const PixelRect& FocusedRect() const { return focusedRect_; }

    // Frame step 1: keys, scanning, following the target.
    void Update();
    // Draws the ring when it shows, where the target is now (laid out and moved this frame).
    void Draw(RenderTarget& frame);

  private:
    struct Target {
        Ref<Component> component;
        FocusTargetSource* source;
    };
    // Looks the screen's targets up again, in reading order.
    void Refresh();
    // The focused target's place in `order_`, or kNoFocus.
    size_t FocusedPosition() const;
    void Step(int by);
    void Move(FocusDirection direction);
    void TapFocused();
    // Where `target` is now; false when it can no longer be tapped.
    bool Locate(const Target& target, PixelRect& where) const;
    // Whether the target at `index` of `targets_` is one reached only on purpose.
    bool Aside(size_t index) const { return asideFlags_[index] != 0; }
    // The target was lost (or never found): the ring goes on to the next one after where it stood,
    // passing by those reached only on purpose unless `onPurpose` and nothing else is there.
    void Recover(bool onPurpose);
    void Forget();
    // Takes up the open panel; true when it changed (the ring moved into or out of a panel).
    bool UpdateScope();
    bool InScope(const Component& candidate) const;
    // Stands on the target at `index` of `targets_`.
    void FocusOn(size_t index);

    struct KeyStep final : FrameService {
        explicit KeyStep(FocusRing& owner) : ring(owner) {}
        void RunStep() override { ring.Update(); }
        void OnWorldReset() override { ring.Forget(); }
        FocusRing& ring;
    };
    struct DrawStep final : FrameService {
        explicit DrawStep(FocusRing& owner) : ring(owner) {}
        void RunStep() override {
            if (frame != nullptr) ring.Draw(*frame);
        }
        FocusRing& ring;
        RenderTarget* frame = nullptr;
    };

    TapInjectingBackend& taps_;
    std::vector<FocusTargetSource*> sources_;
    KeyStep keyStep_{*this};
    DrawStep drawStep_{*this};

    std::vector<Ref<Component>> candidates_;
    std::vector<Target> targets_;
    std::vector<PixelRect> rects_;
    std::vector<size_t> order_;
    std::function<bool(const Component&)> aside_;
    std::function<const SceneObject*()> scope_;
    Ref<SceneObject> scopeObject_;  // the open panel taken up, or null
    Ref<Component> outside_;        // where the ring stood when the panel opened
    FocusTargetSource* outsideSource_ = nullptr;
    float sinceScope_ = 0.0f;
    std::vector<char> asideFlags_;  // per target of `targets_`
    bool anyPlain_ = false;         // some target is not one reached only on purpose

    Ref<Component> focused_;
    FocusTargetSource* focusedSource_ = nullptr;
    PixelRect focusedRect_;
    int focusedScene_ = 0;       // the hash code of the focused target's scene, or 0
    bool hasLostPlace_ = false;  // the ring stood somewhere and lost its target there
    PixelRect lostAt_;
    bool visible_ = false;
    float scanInterval_ = 0.0f;
    float sinceScan_ = 0.0f;
    float sinceRetry_ = 0.0f;
};

}  // namespace platform
