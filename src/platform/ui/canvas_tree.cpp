/*
 * Flattens a canvas's object tree into a list, works out a box for each node, and serves hit tests
 * and drawing from that list. Update rebuilds the list when the live hierarchy no longer matches
 * it, and runs Layout when the structure, screen, scale or a remembered input differs. Layout
 * alternates Place and PreferredOf, then Remember publishes the results and stores the inputs for
 * the next comparison. ElementAt and Draw use what the last Update left. The passes rely on
 * parents standing before their children.
 */
#include "platform/ui/canvas_tree.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/graphic.h"

namespace platform {
namespace {

uint32_t ActiveChildren(const SceneObject& object) {
    uint32_t active = 0;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const SceneObject& child = object.Child(i);
        if (child.IsLive() && child.ActiveSelf()) ++active;
    }
    return active;
}

bool Fits(ContentFitter::Fit fit) { return fit == ContentFitter::Fit::PreferredSize; }

// A component that was found when the list was built and is gone now.
template <class T>
bool Lost(const Ref<T>& ref, bool had) {
    return had && ref.IsNull();
}

}  // namespace

CanvasTree::CanvasTree() {
    nodes_.reserve(64);
    children_.reserve(16);
    childNodes_.reserve(16);
}

// The scale must not be zero, as Place divides the screen by it. A rebuilt list goes straight to
// Layout, since its nodes hold no boxes yet.
void CanvasTree::Update(SceneObject& root, Vector2 screen, float scale) {
    if (stale_ || StructureChanged(root)) {
        Rebuild(root);
        stale_ = false;
    } else if (screen == screen_ && scale == scale_ && !InputsChanged()) {
        return;
    }
    screen_ = screen;
    scale_ = scale;
    Layout();
}

// ---------------------------------------------------------------------------------------------
// The list and its checks.

void CanvasTree::Rebuild(SceneObject& root) {
    nodes_.clear();
    Add(root, -1, 0);
}

// Depth first: the node is appended before its children, and its end is filled in once the whole
// subtree is listed. A root with children A (holding one child) and B gives root, A, A's child, B,
// with ends 4, 3, 3, 4.
void CanvasTree::Add(SceneObject& object, int32_t parent, uint32_t childIndex) {
    Node node;
    node.object = &object;
    node.parent = parent;
    node.childIndex = childIndex;
    node.childCount = static_cast<uint32_t>(object.ChildCount());
    node.activeChildren = ActiveChildren(object);
    node.componentCount = static_cast<uint32_t>(object.ComponentCount());
    node.rect = object.GetComponent<AnchoredRect>();
    node.graphic = object.GetComponent<Graphic>();
    node.layout = object.GetComponent<ListLayout>();
    node.fitter = object.GetComponent<ContentFitter>();
    node.hadRect = !node.rect.IsNull();
    node.hadGraphic = !node.graphic.IsNull();
    node.hadLayout = !node.layout.IsNull();
    node.hadFitter = !node.fitter.IsNull();
    const auto index = static_cast<int32_t>(nodes_.size());
    nodes_.push_back(node);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = object.Child(i);
        if (child.IsLive() && child.ActiveSelf()) Add(child, index, static_cast<uint32_t>(i));
    }
    // Reached by index, because the recursive calls push into nodes_ and may move its storage,
    // which would leave an earlier reference dangling.
    nodes_[static_cast<size_t>(index)].end = static_cast<uint32_t>(nodes_.size());
}

bool CanvasTree::StructureChanged(const SceneObject& root) const {
    if (nodes_.empty() || nodes_.front().object.Get() != &root) return true;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        const SceneObject* object = node.object.Get();
        if (object == nullptr || (i > 0 && !object->ActiveSelf())) return true;
        // The counts catch what has no node yet, such as a child just switched on. If two children
        // swap their active state the counts stay equal, but the one switched off fails the test
        // above.
        if (object->ChildCount() != node.childCount || object->ComponentCount() != node.componentCount ||
            ActiveChildren(*object) != node.activeChildren)
            return true;
        if (node.parent >= 0) {
            // Parents come earlier in the list, so this loop has already found this one alive. The
            // place check below catches siblings that were reordered without changing a count.
            const SceneObject* parent = nodes_[static_cast<size_t>(node.parent)].object.Get();
            if (node.childIndex >= parent->ChildCount() || &parent->Child(node.childIndex) != object)
                return true;
        }
        if (Lost(node.rect, node.hadRect) || Lost(node.graphic, node.hadGraphic) ||
            Lost(node.layout, node.hadLayout) || Lost(node.fitter, node.hadFitter))
            return true;
    }
    return false;
}

bool CanvasTree::InputsChanged() const {
    for (const Node& node : nodes_) {
        // Remember stored the placement after fitters and layouts had written theirs, so those
        // writes do not count as a change here. Game code moving a driven child does, and the next
        // layout puts it back.
        if (const AnchoredRect* rect = node.rect.Get();
            rect != nullptr && rect->Placement() != node.placement)
            return true;
        const ListLayout* layout = node.layout.Get();
        const bool layoutOn = layout != nullptr && layout->Enabled();
        if (layoutOn != node.layoutOn || (layoutOn && layout->CurrentSettings() != node.layoutSettings))
            return true;
        const ContentFitter* fitter = node.fitter.Get();
        const bool fitterOn = fitter != nullptr && fitter->Enabled();
        if (fitterOn != node.fitterOn ||
            (fitterOn && (fitter->horizontalFit != node.fitX || fitter->verticalFit != node.fitY)))
            return true;
        if (node.measured) {
            if (const Graphic* graphic = node.graphic.Get();
                graphic != nullptr && graphic->PreferredSizeChanged())
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The layout pass: boxes as the fields stand, preferred sizes from the bottom up, then boxes
// again with fitters and layouts driving. A wrapped text measured at one width and given another
// is measured once more.

void CanvasTree::Layout() {
    ++layouts_;
    // Gives PreferredOf a width to wrap texts at; the boxes of a rebuilt list are still unset
    // here.
    Place(false);
    // From the end of the list, so that a layout finds its children's preferred sizes finished
    // before its own is worked out.
    for (size_t i = nodes_.size(); i-- > 0;)
        nodes_[i].preferred = PreferredOf(i);
    Place(true);
    bool remeasure = false;
    for (const Node& node : nodes_) {
        // A text measured at 200 units but placed at 150 has a height that belongs to the wrong
        // wrapping. A measured width of 0 means unwrapped and is left out. The second round is not
        // checked again, so a pass ends after at most three placements.
        if (node.measured && node.measuredWidth > 0.0f &&
            std::abs(node.box.width - node.measuredWidth) > 0.5f)
            remeasure = true;
    }
    if (remeasure) {
        for (size_t i = nodes_.size(); i-- > 0;)
            nodes_[i].preferred = PreferredOf(i);
        Place(true);
    }
    Remember();
}

const ListLayout* CanvasTree::DrivingLayout(const Node& node) const {
    if (node.parent < 0 || node.rect.IsNull()) return nullptr;
    const ListLayout* layout = nodes_[static_cast<size_t>(node.parent)].layout.Get();
    return layout != nullptr && layout->Enabled() ? layout : nullptr;
}

bool CanvasTree::ControlledX(const Node& node) const {
    const ListLayout* layout = DrivingLayout(node);
    return layout != nullptr && layout->controlChildWidth;
}

bool CanvasTree::ControlledY(const Node& node) const {
    const ListLayout* layout = DrivingLayout(node);
    return layout != nullptr && layout->controlChildHeight;
}

// The children a layout places (those with a rectangle), into children_ and childNodes_. A child
// that fits its content on an axis counts with that size there.
void CanvasTree::GatherChildren(size_t index) {
    children_.clear();
    childNodes_.clear();
    // Stepping to a node's end skips its subtree, so grandchildren are passed over: with the ends
    // 4, 3, 3, 4 and index 0, c is 1, then 3, and stops at 4.
    for (uint32_t c = static_cast<uint32_t>(index) + 1; c < nodes_[index].end; c = nodes_[c].end) {
        const Node& child = nodes_[c];
        if (child.rect.IsNull()) continue;
        const ContentFitter* fitter = child.fitter.Get();
        const bool on = fitter != nullptr && fitter->Enabled();
        LayoutChild entry;
        entry.preferred = child.preferred;
        // On an axis the layout does not control, Place gives a fitted child its preferred size
        // after the layout has positioned it. Counting that size here leaves the right room, while
        // the box still holds the previous pass.
        entry.current = {on && Fits(fitter->horizontalFit) ? child.preferred.x : child.box.width,
                         on && Fits(fitter->verticalFit) ? child.preferred.y : child.box.height};
        children_.push_back(entry);
        childNodes_.push_back(c);
    }
}

// An enabled list layout takes precedence over a graphic on the same object. The measured flag is
// reset first, so a node that is no longer measured drops out of the later checks.
Vector2 CanvasTree::PreferredOf(size_t index) {
    Node& node = nodes_[index];
    node.measured = false;
    node.measuredWidth = 0.0f;
    if (const ListLayout* layout = node.layout.Get(); layout != nullptr && layout->Enabled()) {
        GatherChildren(index);
        return layout->PreferredSize(children_);
    }
    Graphic* graphic = node.graphic.Get();
    if (graphic == nullptr) return {};
    const ContentFitter* fitter = node.fitter.Get();
    const bool fitted = fitter != nullptr && fitter->Enabled();
    // Measured only where a fitter or a layout uses it.
    if (!fitted && DrivingLayout(node) == nullptr) return {};
    node.measured = true;
    // Wrapped at its width unless it sizes its own width to the content.
    const bool ownWidth = (fitted && Fits(fitter->horizontalFit)) || ControlledX(node);
    node.measuredWidth = ownWidth ? 0.0f : node.box.width;
    return graphic->PreferredSize(scale_, node.measuredWidth);
}

// Goes down the list, so a parent's box is ready when its children read it.
void CanvasTree::Place(bool drive) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Node& node = nodes_[i];
        if (node.parent < 0) {
            // A 1920 by 1080 screen at scale 1.5 gives the root a box of 1280 by 720 units.
            node.box = {0.0f, 0.0f, screen_.x / scale_, screen_.y / scale_};
        } else {
            const PixelRect& parent = nodes_[static_cast<size_t>(node.parent)].box;
            AnchoredRect* rect = node.rect.Get();
            if (rect == nullptr) {
                node.box = parent;
            } else {
                const ContentFitter* fitter = node.fitter.Get();
                if (drive && fitter != nullptr && fitter->Enabled()) {
                    // The anchors already contribute their share of the parent's width, and the
                    // delta makes up the rest. Anchors from 0 to 0.5 in a parent 400 wide give
                    // 200, so a preferred width of 150 needs a delta of -50.
                    if (Fits(fitter->horizontalFit) && !ControlledX(node))
                        rect->sizeDelta.x =
                            node.preferred.x - (rect->anchorMax.x - rect->anchorMin.x) * parent.width;
                    if (Fits(fitter->verticalFit) && !ControlledY(node))
                        rect->sizeDelta.y =
                            node.preferred.y - (rect->anchorMax.y - rect->anchorMin.y) * parent.height;
                }
                node.box = PlaceRect(parent, rect->Placement());
            }
        }
        node.screen = {node.box.x * scale_, node.box.y * scale_, node.box.width * scale_,
                       node.box.height * scale_};
        // Has to come after this node's box is set, which Arrange divides up, and before the loop
        // reaches the children, whose placements it writes.
        if (drive) Drive(i);
    }
}

// A layout places its children: their anchors are pinned to its top-left corner and their
// position and size written.
void CanvasTree::Drive(size_t index) {
    const Node& node = nodes_[index];
    const ListLayout* layout = node.layout.Get();
    if (layout == nullptr || !layout->Enabled()) return;
    GatherChildren(index);
    layout->Arrange({node.box.width, node.box.height}, children_);
    for (size_t k = 0; k < children_.size(); ++k) {
        AnchoredRect& rect = *nodes_[childNodes_[k]].rect.Get();
        const PixelRect& placed = children_[k].placed;
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {0.0f, 0.0f};
        rect.sizeDelta = {placed.width, placed.height};
        // The anchored position is that of the pivot: a child placed at x 10 with width 100 and
        // pivot 0.5 gets 10 + 50 = 60.
        rect.anchoredPosition = {placed.x + rect.pivot.x * placed.width,
                                 placed.y + rect.pivot.y * placed.height};
    }
}

// What the layout was worked out from, and the results where game code reads them.
void CanvasTree::Remember() {
    for (Node& node : nodes_) {
        if (AnchoredRect* rect = node.rect.Get()) {
            node.placement = rect->Placement();
            rect->screenRect_ = node.screen;
            rect->size_ = {node.box.width, node.box.height};
        }
        const ListLayout* layout = node.layout.Get();
        node.layoutOn = layout != nullptr && layout->Enabled();
        if (node.layoutOn) node.layoutSettings = layout->CurrentSettings();
        const ContentFitter* fitter = node.fitter.Get();
        node.fitterOn = fitter != nullptr && fitter->Enabled();
        if (node.fitterOn) {
            node.fitX = fitter->horizontalFit;
            node.fitY = fitter->verticalFit;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Using the list.

SceneObject* CanvasTree::ElementAt(Vector2 point) const {
    // Backwards, because later nodes are drawn over earlier ones, so the first hit is the topmost.
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& node = nodes_[i];
        const Graphic* graphic = node.graphic.Get();
        // These switches are read live: turning a graphic off causes no layout, yet it stops
        // catching points at once.
        if (graphic == nullptr || !graphic->raycastTarget || !graphic->IsActiveAndEnabled()) continue;
        if (RectContains(node.screen, point)) return node.object.Get();
    }
    return nullptr;
}

void CanvasTree::Draw(RenderTarget& target) const {
    for (const Node& node : nodes_) {
        Graphic* graphic = node.graphic.Get();
        if (graphic == nullptr || !graphic->IsActiveAndEnabled()) continue;
        if (node.screen.width <= 0.0f || node.screen.height <= 0.0f) continue;
        graphic->Draw(target, node.screen, scale_);
    }
}

}  // namespace platform
