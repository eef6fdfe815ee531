#pragma once
// `Canvas`: the root of a UI drawn in screen space, above the world. Its object's subtree holds
// the elements (anchored_rect.h, graphic.h and the controls); the canvas's own rectangle is the
// whole screen. Canvases draw in order of `sortingOrder`, lowest first, so higher ones cover
// lower ones and catch pointers first; equal orders go in the order the canvases were enabled.
// A canvas inside another one is part of the outer canvas: its own settings do not count.
//
// Scaling. Offsets and sizes below a canvas are in canvas units. With ScaleWithScreenSize a unit
// is referenceResolution's share of the screen: the scale is the screen's width against the
// reference width (matchWidthOrHeight 0), its height against the reference height (1), or a blend
// of the two in between (geometric, so 0.5 treats portrait and landscape alike). With
// ConstantPixelSize a unit is a pixel.
//
// Layout. The canvas keeps a flat copy of its subtree and works its rectangles out again only
// when something changed: its hierarchy (objects added, removed, moved, shown or hidden,
// components added or removed), a rectangle's, layout's or fitter's fields, a measured content's
// size, or the screen. It checks at the UI events step and before drawing.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/instance_list.h"
#include "platform/core/vector.h"
#include "platform/render/render_target.h"

namespace platform {

class CanvasTree;

class Canvas : public Component, public Listed<Canvas> {
  public:
    enum class RenderMode : uint8_t { ScreenSpace };
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

    // Authored settings.
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    Canvas();
    ~Canvas() override;

    // Screen pixels per canvas unit on a screen of that size.
    float ScaleFactor(int screenWidth, int screenHeight) const;
    // On the current screen (camera.h).
    float ScaleFactor() const;

    // Brings the rectangles up to date when something changed (see above). Game code that reads
    // rectangles right after changing what they depend on may call it; it calls no game code.
    void UpdateLayout();
    // How many times the rectangles were worked out since the canvas was made.
    uint32_t LayoutCount() const;

    // The topmost raycast target under a screen point, or nullptr, as of the last UpdateLayout.
    SceneObject* ElementAt(Vector2 screenPoint) const;
    // Draws the graphics in hierarchy order, as of the last UpdateLayout.
    void Draw(RenderTarget& target) const;

    // Part of an enabled outer canvas.
    bool IsNested() const;
    // The canvases that draw (enabled on active objects, not nested), in drawing order. Valid
    // until game code runs.
    static void CollectInDrawOrder(std::vector<Canvas*>& out);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::unique_ptr<CanvasTree> tree_;
};

}  // namespace platform
