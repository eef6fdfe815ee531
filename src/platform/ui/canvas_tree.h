#pragma once
// Internal to the UI layer: a canvas's subtree as a flat list in hierarchy order (parents before
// children, siblings in order), with each element's rectangle, and the layout pass that works
// the rectangles out.
//
// Nodes are the active objects of the subtree. The list is checked against the hierarchy before
// it is used (counts of children and components, each node's place under its parent, the
// components it found); a mismatch rebuilds it. Rectangles are worked out again only when the
// list was rebuilt or an input changed (canvas.h). Nothing here calls game code; the lists keep
// their capacity, so a canvas that does not grow allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/render/render_target.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/content_fitter.h"
#include "platform/ui/list_layout.h"

namespace platform {

class Graphic;
class SceneObject;

class CanvasTree {
  public:
    CanvasTree();

    // Brings the list and the rectangles up to date for the canvas object `root` on a screen of
    // `screen` pixels with `scale` pixels per canvas unit.
    void Update(SceneObject& root, Vector2 screen, float scale);
    void Invalidate() { stale_ = true; }
    uint32_t Layouts() const { return layouts_; }

    SceneObject* ElementAt(Vector2 screenPoint) const;
    void Draw(RenderTarget& target) const;

  private:
    struct Node {
        Ref<SceneObject> object;
        int32_t parent = -1;      // index of the parent's node; -1 for the canvas's object
        uint32_t end = 0;         // one past the last node of this node's subtree
        uint32_t childIndex = 0;  // place among the parent's children
        uint32_t childCount = 0;  // children, and those of them active, when the list was built
        uint32_t activeChildren = 0;
        uint32_t componentCount = 0;
        Ref<AnchoredRect> rect;
        Ref<Graphic> graphic;
        Ref<ListLayout> layout;
        Ref<ContentFitter> fitter;
        bool hadRect = false;
        bool hadGraphic = false;
        bool hadLayout = false;
        bool hadFitter = false;

        // What the last layout was worked out from.
        RectPlacement placement;
        bool layoutOn = false;
        ListLayout::Settings layoutSettings;
        bool fitterOn = false;
        ContentFitter::Fit fitX = ContentFitter::Fit::Unconstrained;
        ContentFitter::Fit fitY = ContentFitter::Fit::Unconstrained;
        bool measured = false;       // its content's preferred size takes part in the layout
        float measuredWidth = 0.0f;  // the width the content was measured at (0: unwrapped)

        // Worked out: canvas units from the canvas's top-left corner, and screen pixels.
        PixelRect box;
        PixelRect screen;
        Vector2 preferred;
    };

    bool StructureChanged(const SceneObject& root) const;
    bool InputsChanged() const;
    void Rebuild(SceneObject& root);
    void Add(SceneObject& object, int32_t parent, uint32_t childIndex);
    void Layout();
    // Boxes from the top down; with `drive`, fitters size their elements and layouts place their
    // children on the way.
    void Place(bool drive);
    Vector2 PreferredOf(size_t index);
    // The parent's layout when it places the node; whether it controls its size on each axis.
    const ListLayout* DrivingLayout(const Node& node) const;
    bool ControlledX(const Node& node) const;
    bool ControlledY(const Node& node) const;
    void GatherChildren(size_t index);
    void Drive(size_t index);
    void Remember();

    std::vector<Node> nodes_;
    std::vector<LayoutChild> children_;  // scratch of Drive and PreferredOf
    std::vector<uint32_t> childNodes_;   // their nodes
    Vector2 screen_;
    float scale_ = 0.0f;
    bool stale_ = true;
    uint32_t layouts_ = 0;
};

}  // namespace platform
