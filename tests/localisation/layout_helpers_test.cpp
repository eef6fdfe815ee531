/*
 * Checks the helpers that size list containers to their children and the one that derives drawing
 * orders from an object's position. The layout tests build a container with a known rectangle, add
 * children of known size and compare the result with the sum of items, spacing and padding. The
 * sorting tests build a crate with two renderers, activate it, move it and run frames, then read
 * the orders back. Where settings must be in place before a component starts, the object is kept
 * inactive until they are. The last test covers a layer's bit mask.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "localisation/layer_enums.h"
#include "localisation/layer_sorting.h"
#include "localisation/layout_expander.h"
#include "localisation/vertical_layout_expand.h"
#include "param_names.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/list_layout.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::LayerMaskEnum;
using Orvelle::Tools::LayerSorting;
using Orvelle::Tools::LayoutExpander;
using Orvelle::Tools::VerticalLayoutExpand;
using platform::Engine;
using platform::SceneObject;
using platform::Vector2;

// A list container whose rectangle starts at 7 x 9, so that a kept axis shows.
template <class Layout>
Layout& List(SceneObject& container, float spacing, platform::LayoutPadding padding) {
    container.AddComponent<platform::AnchoredRect>().sizeDelta = {7.0f, 9.0f};
    auto& layout = container.AddComponent<Layout>();
    layout.spacing = spacing;
    layout.padding = padding;
    return layout;
}

// The default inactiveIndex of -1 matches no child, so all of them stay active.
void AddChildren(SceneObject& container, int count, Vector2 size, int inactiveIndex = -1) {
    for (int i = 0; i < count; ++i) {
        SceneObject& child = SceneObject::Create("Item " + std::to_string(i));
        child.AddComponent<platform::AnchoredRect>().sizeDelta = size;
        child.SetParent(&container);
        if (i == inactiveIndex) child.SetActive(false);
    }
}

// The object must have an AnchoredRect, since the pointer is not checked; List and AddChildren
// both add one.
Vector2 SizeOf(const SceneObject& object) { return object.GetComponent<platform::AnchoredRect>()->sizeDelta; }

// One container and the size it should end up with. The expected size holds both axes, so a change
// to the axis across the list also fails: 7 is the untouched width, 9 the untouched height.
struct ExpanderCase {
    std::string name;
    bool vertical;
    // Set on the layout along its own axis, and expected back as the expander's fixedSize.
    bool controlsSize;
    // Counts only when the layout controls the size; otherwise each child's own size is summed.
    float itemSize;
    float spacing;
    // The first two values count for a horizontal list, the last two for a vertical one.
    platform::LayoutPadding padding;
    int children;
    int inactiveIndex;
    Vector2 expected;
};

// The world fixture already brings the googletest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class ExpanderSums : public test::WorldTest, public ::testing::WithParamInterface<ExpanderCase> {};

TEST_P(ExpanderSums, SizeTheContainerAlongItsAxisOnly) {
    const ExpanderCase& c = GetParam();
    SceneObject& container = SceneObject::Create("List");
    // Kept inactive while it is built, so that the expander starts with its children, autoUpdate
    // and itemSize already in place.
    container.SetActive(false);
    platform::ListLayout* layout = nullptr;
    if (c.vertical) {
        layout = &List<platform::VerticalLayout>(container, c.spacing, c.padding);
        layout->controlChildHeight = c.controlsSize;
    } else {
        layout = &List<platform::HorizontalLayout>(container, c.spacing, c.padding);
        layout->controlChildWidth = c.controlsSize;
    }
    AddChildren(container, c.children, {40.0f, 100.0f}, c.inactiveIndex);
    auto& expander = container.AddComponent<LayoutExpander>();
    expander.autoUpdate = false;
    expander.itemSize = c.itemSize;
    container.SetActive(true);

    // No frame has run since the activation: with autoUpdate off, the container is sized as part
    // of being activated. The direction and fixedSize were never set here, so the expander took
    // them from the layout.
    EXPECT_EQ(expander.vertical, c.vertical);
    EXPECT_EQ(expander.fixedSize, c.controlsSize);
    // Inactive children are included in count even where the size leaves them out:
    // FixedSizeSkipsInactiveChildren expects 3 here and a width of only 2 * 50 = 100.
    EXPECT_EQ(expander.count, c.children);
    EXPECT_EQ(SizeOf(container), c.expected);
}

// Spacing goes between items only. Three children of height 100 give 300 + 2 * 10 + 5 + 5 = 330,
// and an empty list gives just the padding, 10. The horizontal row gives 3 * 40 + 2 * 2 + 3 + 4 =
// 131. In the truncating row, 2 * 33.7 + 0.5 = 67.9 becomes 67.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpanderSums,
    ::testing::Values(
        ExpanderCase{"VerticalThreeChildren", true, false, 0, 10, {0, 0, 5, 5}, 3, -1, {7, 330}},
        ExpanderCase{"VerticalNoChildrenKeepsThePadding", true, false, 0, 10, {0, 0, 5, 5}, 0, -1, {7, 10}},
        // An inactive child still counts with its own size.
        ExpanderCase{"HorizontalCountsInactiveChildren", false, false, 0, 2, {3, 4, 50, 50}, 3, 1, {131, 9}},
        // Sized by the layout: only active children count, with itemSize each.
        ExpanderCase{"FixedSizeSkipsInactiveChildren", false, true, 50, 0, {}, 3, 1, {100, 9}},
        ExpanderCase{"FixedSizeTruncatesTowardsZero", true, true, 33.7f, 0.5f, {}, 2, -1, {7, 67}}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

class LayoutExpanders : public test::WorldTest {};

TEST_F(LayoutExpanders, AutoUpdateResizesAFrameAfterEnablingAndWhenTheChildrenChange) {
    SceneObject& container = SceneObject::Create("List");
    List<platform::VerticalLayout>(container, 10.0f, {0, 0, 5, 5});
    AddChildren(container, 3, {40.0f, 100.0f});
    // The container is active here, so the expander starts as soon as it is added, but the height
    // stays 9 until a frame has run.
    auto& expander = container.AddComponent<LayoutExpander>();
    EXPECT_TRUE(expander.started);
    EXPECT_EQ(SizeOf(container).y, 9.0f);

    Engine::Get().RunFrame();
    EXPECT_EQ(SizeOf(container).y, 330.0f);

    SceneObject& extra = SceneObject::Create("Extra");
    extra.AddComponent<platform::AnchoredRect>().sizeDelta = {40.0f, 20.0f};
    extra.SetParent(&container);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(expander.count, 4);
    // Four items and three gaps: 300 + 20 + 3 * 10 + 10 = 360.
    EXPECT_EQ(SizeOf(container).y, 360.0f);

    // Disabling ends the watch; enabling again starts one fresh watch.
    expander.SetEnabled(false);
    EXPECT_FALSE(expander.started);
    // Removed while the expander is off. A watch still running would bring the height down to 330
    // within these frames; it has to wait until the expander is enabled again.
    platform::Destroy(&extra);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(SizeOf(container).y, 360.0f);
    expander.SetEnabled(true);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(SizeOf(container).y, 330.0f);
}

TEST_F(LayoutExpanders, VerticalExpandSumsAllChildrenAndZeroesTheWidth) {
    SceneObject& container = SceneObject::Create("List");
    List<platform::VerticalLayout>(container, 10.0f, {2, 2, 5, 5});
    AddChildren(container, 3, {40.0f, 100.0f}, /*inactiveIndex=*/2);
    auto& expand = container.AddComponent<VerticalLayoutExpand>();
    // No real child count is -1, so the value shows that no pass has run yet.
    EXPECT_EQ(expand.count, -1);
    Engine::Get().RunFrames(2);
    // The inactive third child is summed too: 3 * 100 + 2 * 10 + 5 + 5 = 330.
    EXPECT_EQ(SizeOf(container), (Vector2{0.0f, 330.0f}));
    EXPECT_EQ(expand.size, 330.0f);

    // The removal has to be immediate: the loop rereads ChildCount, which would never fall if the
    // children stayed until the end of the frame.
    while (container.ChildCount() > 0)
        platform::DestroyImmediate(&container.Child(0));
    Engine::Get().RunFrames(2);
    EXPECT_EQ(expand.count, 0);
    // An empty list drops its padding as well, unlike LayoutExpander, which keeps it.
    EXPECT_EQ(SizeOf(container), (Vector2{0.0f, 0.0f}));
}

class LayerSortings : public test::WorldTest {
  protected:
    // An object at `x` with a renderer on it (order 5) and one on a child (order -3).
    LayerSorting& Sorted(float x, LayerSorting::Direction direction, bool selfDestruct = false) {
        root_ = &SceneObject::Create("Crate");
        // Left inactive for the caller, who can still change orders or fill the ignore list before
        // activating the crate. The orders present at activation are the authored ones that
        // offsets are added to.
        root_->SetActive(false);
        root_->GetTransform().SetPosition({x, 0.25f, 2.0f});
        own_ = &root_->AddComponent<platform::SpriteRenderer>();
        own_->sortingOrder = 5;
        SceneObject& lid = SceneObject::Create("Lid");
        lid.SetParent(root_);
        child_ = &lid.AddComponent<platform::SpriteRenderer>();
        child_->sortingOrder = -3;
        auto& sorting = root_->AddComponent<LayerSorting>();
        sorting.direction = direction;
        sorting.sortingLayer.id = 4;
        sorting.selfDestructAfterInit = selfDestruct;
        return sorting;
    }

    // Each call of Sorted points these three at a new crate, so the tests that reset the engine
    // call it again before using them.
    SceneObject* root_ = nullptr;
    platform::SpriteRenderer* own_ = nullptr;
    platform::SpriteRenderer* child_ = nullptr;
};

// The offset is the coordinate times 100, rounded, with a sign given by the direction. 0.125 gives
// 12.5, which rounds to the even 12, while 0.375 gives 37.5, which rounds to 38 and is negated for
// RightToLeft.
TEST_F(LayerSortings, EachDirectionGivesItsSignedRoundedOffset) {
    struct Case {
        LayerSorting::Direction direction;
        float x;
        int offset;
    };
    using D = LayerSorting::Direction;
    // y is 0.25 and z is 2 throughout; halves round to even.
    for (const Case& c :
         {Case{D::LeftToRight, 0.125f, 12}, Case{D::RightToLeft, 0.5f, -50},
          Case{D::RightToLeft, 0.375f, -38}, Case{D::UpToDown, 0.0f, 25}, Case{D::DownToUp, 0.0f, -25},
          Case{D::FrontToBack, 0.0f, -200}, Case{D::BackToFront, 0.0f, 200}}) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        Engine::Get().Reset();
        LayerSorting& sorting = Sorted(c.x, c.direction);
        root_->SetActive(true);
        EXPECT_EQ(sorting.lastPosition, c.offset);
        // Both renderers get the same offset, so the lid stays 8 below the crate.
        EXPECT_EQ(own_->sortingOrder, 5 + c.offset);
        EXPECT_EQ(child_->sortingOrder, -3 + c.offset);
        EXPECT_EQ(own_->sortingLayer, 4);
        EXPECT_EQ(child_->sortingLayer, 4);
    }
}

TEST_F(LayerSortings, AMovingObjectRewritesItsRenderersOnlyWhenTheOffsetChanges) {
    LayerSorting& sorting = Sorted(0.5f, LayerSorting::Direction::RightToLeft);
    sorting.ignore.emplace_back(child_);
    root_->SetActive(true);
    EXPECT_EQ(own_->sortingOrder, -45);
    EXPECT_EQ(child_->sortingOrder, -3);  // ignored

    // A move within the same rounded offset leaves what someone else wrote alone.
    own_->sortingOrder = 99;
    // 0.503 gives 50.3, which rounds to the same 50 as before, so the 99 must survive.
    root_->GetTransform().SetPosition({0.503f, 0.25f, 2.0f});
    // Counted over the frames alone: the check runs every frame and must not allocate while the
    // offset stays the same.
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(3);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(own_->sortingOrder, 99);

    root_->GetTransform().SetPosition({0.8f, 0.25f, 2.0f});
    Engine::Get().RunFrame();
    EXPECT_EQ(sorting.lastPosition, -80);
    // Worked out from the authored order, 5 - 80 = -75, and not from the 99 written in between,
    // which would give 19.
    EXPECT_EQ(own_->sortingOrder, -75);

    // A new layer is applied at the next check, even without a move.
    sorting.SetNewSortingLayer(7);
    EXPECT_EQ(own_->sortingLayer, 4);
    Engine::Get().RunFrame();
    EXPECT_EQ(own_->sortingLayer, 7);
    EXPECT_EQ(sorting.sortingLayer.id, 7);

    // Enabled again, it keeps the authored order rather than the one with the offset in it.
    sorting.SetEnabled(false);
    sorting.SetEnabled(true);
    // Had it taken the current -75 as authored, enabling would have subtracted 80 again and given
    // -155.
    EXPECT_EQ(own_->sortingOrder, -75);

    // Disabled, it stops following; a destroyed renderer is passed over.
    sorting.SetEnabled(false);
    platform::DestroyImmediate(&child_->GetSceneObject());
    // At x = 0 the offset would be 0 and the order 5, so -75 shows that the move was not followed.
    root_->GetTransform().SetPosition({0.0f, 0.25f, 2.0f});
    Engine::Get().RunFrame();
    EXPECT_EQ(own_->sortingOrder, -75);
}

TEST_F(LayerSortings, SelfDestructAppliesOnceAndRemovesTheComponent) {
    Sorted(0.5f, LayerSorting::Direction::LeftToRight, /*selfDestruct=*/true);
    root_->SetActive(true);
    Engine::Get().RunFrame();
    EXPECT_EQ(root_->GetComponent<LayerSorting>(), nullptr);
    EXPECT_EQ(own_->sortingOrder, 55);
    root_->GetTransform().SetPosition({2.0f, 0.25f, 2.0f});
    Engine::Get().RunFrame();
    // The offset of 50 stays after the component is gone; following the move to 2.0 would have
    // given 205.
    EXPECT_EQ(own_->sortingOrder, 55);
}

TEST_F(LayerSortings, OrdersAreHeldAtTheEdgesOfTheirRangeAndAPositionBeyondItIsSaidOnce) {
    struct Case {
        float x;
        LayerSorting::Direction direction;
        int own, child;    // the orders of the renderers authored at 5 and -3: the offset is held
                           // at the edge, and the renderers keep their order among themselves
        const char* said;  // in the one line logged
    };
    using D = LayerSorting::Direction;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The offset is held at the range's edge first, then each sum is held too. At 1e30 the offset
    // is INT_MAX: 5 more stays at INT_MAX, and -3 gives INT_MAX - 3. Negated, it is INT_MIN: the
    // crate gets INT_MIN + 5 and the lid stays at INT_MIN. A position that is not a number adds
    // nothing, which leaves 5 and -3.
    for (const Case& c : {
             Case{1e30f, D::LeftToRight, INT_MAX, INT_MAX - 3, "a position of 1e+30 along"},
             Case{1e30f, D::RightToLeft, INT_MIN + 5, INT_MIN, "beyond the drawing orders"},
             Case{-inf, D::LeftToRight, INT_MIN + 5, INT_MIN, "a position of -inf"},
             Case{inf, D::RightToLeft, INT_MIN + 5, INT_MIN, "a position of inf"},
             Case{nan, D::LeftToRight, 5, -3, "its position along the direction is not a number"},
         }) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(static_cast<int>(c.direction)));
        Engine::Get().Reset();
        // Opened before the crate exists and kept for the whole case, so the single line allowed
        // below covers activation, the idle frames and the return into range.
        platform::log::Capture log;
        LayerSorting& sorting = Sorted(c.x, c.direction);
        root_->SetActive(true);
        EXPECT_EQ(own_->sortingOrder, c.own);
        EXPECT_EQ(child_->sortingOrder, c.child);
        Engine::Get().RunFrames(3);  // the per-frame check says nothing more
        root_->GetTransform().SetPosition({0.5f, 0.25f, 2.0f});
        Engine::Get().RunFrame();
        EXPECT_EQ(sorting.lastPosition, c.direction == D::RightToLeft ? -50 : 50) << "back in range";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("LayerSorting on Crate: ")) << log.Lines()[0];
        EXPECT_TRUE(log.Contains(c.said)) << log.Lines()[0];
    }

    // Authored orders at the ends of the range: the sum is held, and nothing is said of a place
    // that has an order.
    Engine::Get().Reset();
    platform::log::Capture log;
    Sorted(0.5f, D::LeftToRight);
    own_->sortingOrder = INT_MAX;
    child_->sortingOrder = INT_MIN;
    root_->SetActive(true);
    EXPECT_EQ(own_->sortingOrder, INT_MAX);
    EXPECT_EQ(child_->sortingOrder, INT_MIN + 50);
    root_->GetTransform().SetPosition({-0.5f, 0.25f, 2.0f});
    Engine::Get().RunFrame();
    // The offset went from 50 to -50. Applying that change of -100 to the held order would give
    // INT_MAX - 100; starting from the authored order gives INT_MAX - 50.
    EXPECT_EQ(own_->sortingOrder, INT_MAX - 50);
    EXPECT_EQ(child_->sortingOrder, INT_MIN);
    EXPECT_TRUE(log.Lines().empty());
}

// The second number picks the bit and the first does not enter. Only its low five bits are used,
// which keeps the shift within 32 bits: 37 & 31 is 5, giving 32, and -1 & 31 is 31, giving the top
// bit.
TEST(LayerMaskEnums, BitMaskUsesTheLowFiveBitsOfTheLayer) {
    EXPECT_EQ((LayerMaskEnum{0, 0}.BitMask()), 1u);
    EXPECT_EQ((LayerMaskEnum{3, 5}.BitMask()), 32u);
    EXPECT_EQ((LayerMaskEnum{0, 31}.BitMask()), 0x80000000u);
    EXPECT_EQ((LayerMaskEnum{0, 37}.BitMask()), 32u);
    EXPECT_EQ((LayerMaskEnum{0, -1}.BitMask()), 0x80000000u);
}

}  // namespace
