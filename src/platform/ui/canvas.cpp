/*
 * Runs a screen canvas: it picks the scale from canvas units to pixels and hands layout, hit
 * testing and drawing to its CanvasTree. Enabling a canvas puts it in the shared instance list,
 * from which CollectInDrawOrder takes the outermost active ones, lowest sortingOrder first. Layout
 * and drawing are separate calls, and Draw does not update the layout itself.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_tree.h"
#include "platform/ui/ui_event_dispatcher.h"

namespace platform {

Canvas::Canvas() : tree_(std::make_unique<CanvasTree>()) {}
// Defaulted here, where canvas_tree.h is included, because deleting the tree through its
// unique_ptr needs the complete type.
Canvas::~Canvas() = default;

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    // Sizes of zero or below would have no usable logarithm or ratio, so they fall back to a scale
    // of 1.
    if (scaleMode != ScaleMode::ScaleWithScreenSize || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f || screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    const float byWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float byHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes doubling and halving cancel out: a 1600 x 300 screen against an
    // 800 x 600 reference gives 1 and -1, which at match 0.5 blend to 0 and a scale of 1, where
    // averaging the ratios 2 and 0.5 would give 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::ScaleFactor() const { return ScaleFactor(Camera::ScreenWidth(), Camera::ScreenHeight()); }

void Canvas::UpdateLayout() {
    // Read once, so that the size and the scale passed to the tree belong to the same screen.
    const int width = Camera::ScreenWidth();
    const int height = Camera::ScreenHeight();
    tree_->Update(GetSceneObject(), {static_cast<float>(width), static_cast<float>(height)},
                  ScaleFactor(width, height));
}

uint32_t Canvas::LayoutCount() const { return tree_->Layouts(); }

SceneObject* Canvas::ElementAt(Vector2 screenPoint) const { return tree_->ElementAt(screenPoint); }

void Canvas::Draw(RenderTarget& target) const { tree_->Draw(target); }

// Looks only at ancestors, and a disabled one does not count: when the outer canvas is switched
// off, an enabled canvas below it stops being nested.
bool Canvas::IsNested() const {
    for (const SceneObject* above = GetSceneObject().Parent(); above != nullptr; above = above->Parent()) {
        if (const Canvas* outer = above->GetComponent<Canvas>();
            outer != nullptr && outer->IsActiveAndEnabled())
            return true;
    }
    return false;
}

void Canvas::CollectInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    InstanceList<Canvas>& list = InstanceList<Canvas>::Enabled();
    for (size_t i = 0; i < list.Size(); ++i) {
        Canvas* canvas = list.At(i);
        if (canvas == nullptr || !canvas->IsActiveAndEnabled() || canvas->IsNested()) continue;
        out.push_back(canvas);
    }
    // Stable by hand (std::stable_sort may allocate): equal orders keep the order of enabling.
    for (size_t i = 1; i < out.size(); ++i) {
        // The strict comparison stops at an equal order: 2, 1a, 1b becomes 1a, 1b, 2.
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
            std::swap(out[j], out[j - 1]);
    }
}

void Canvas::OnEnable() {
    UiEventDispatcher::Get();  // pointers reach the elements from the next UI events step on
    // Before joining the list, so that the canvas is not found there while still relying on a
    // layout from before it was enabled.
    tree_->Invalidate();
    JoinInstanceList();
}

// The tree stays allocated; only the list entry goes, so CollectInDrawOrder no longer meets this
// canvas.
void Canvas::OnDisable() { LeaveInstanceList(); }

}  // namespace platform

GW_REFLECT(platform::Canvas, "Canvas", platform::Component)
    .Field("renderMode", &platform::Canvas::renderMode)
    .Check("renderMode", "ScreenSpace (0)",
           [](const platform::Canvas& c) {
               return c.renderMode == platform::Canvas::RenderMode::ScreenSpace;
           })
    .Field("sortingOrder", &platform::Canvas::sortingOrder)
    .Field("scaleMode", &platform::Canvas::scaleMode)
    .Check("scaleMode", "ConstantPixelSize (0) or ScaleWithScreenSize (1)",
           [](const platform::Canvas& c) {
               return c.scaleMode == platform::Canvas::ScaleMode::ConstantPixelSize ||
                      c.scaleMode == platform::Canvas::ScaleMode::ScaleWithScreenSize;
           })
    .Field("referenceResolution", &platform::Canvas::referenceResolution)
    .Check("referenceResolution", "a width and a height above 0",
           [](const platform::Canvas& c) {
               return c.referenceResolution.x > 0.0f && c.referenceResolution.y > 0.0f;
           })
    .Field("matchWidthOrHeight", &platform::Canvas::matchWidthOrHeight)
    .Check("matchWidthOrHeight", "a blend from 0 (width) to 1 (height)", [](const platform::Canvas& c) {
        return c.matchWidthOrHeight >= 0.0f && c.matchWidthOrHeight <= 1.0f;
    });
