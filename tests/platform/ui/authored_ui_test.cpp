// UI elements as scenes and templates author them: their fields read, references and click lists
// resolved within the file, and values the UI cannot use refused by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authored_tree.h"
#include "platform/ui/button.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

using platform::SceneObject;

// Shared ground for both tests: a test hands JSON to Read and then looks at the returned tree, at
// the faults left in faults_, or at both.
class AuthoredUi : public test::UiTest {
  protected:
    // The caller owns the returned tree, which is in no scene until it is adopted. The fixed file
    // name is what the expected fault lines begin with.
    std::unique_ptr<SceneObject> Read(const std::string& json) {
        return test::ReadAuthoredTree(json, "Menu.prefab", faults_);
    }
    // Nothing here empties this between reads, so the loop over bad values, which expects exactly
    // one fault each time, relies on a read not keeping the faults of the one before.
    std::vector<std::string> faults_;
};

// The ids tie the file together: the button's targetGraphic 3 is the Image beside it, and its
// click target 2 is the Panel that contains it, so the click hides the button's own parent.
TEST_F(AuthoredUi, AMenuIsReadWithItsFieldsAndItsButtonHidesThePanelItNames) {
    auto tree = Read(R"({"id": 1, "name": "Menu", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 4, "scaleMode": 0}}],
      "children": [
        {"id": 2, "name": "Panel", "components": [
            {"type": "AnchoredRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Image", "fields": {"color": {"r": 0.5}, "raycastTarget": false}},
            {"type": "VerticalLayout", "fields": {"padding": {"left": 4, "top": 6}, "spacing": 8,
                                                  "childAlignment": 4, "controlChildWidth": true,
                                                  "forceExpandWidth": true}}],
         "children": [
            {"name": "Close", "components": [
                {"type": "AnchoredRect", "fields": {"sizeDelta": [120, 60]}},
                {"id": 3, "type": "Image"},
                {"type": "Button", "fields": {"targetGraphic": 3, "pressedColor": {"g": 0.25},
                                              "onClick": [{"target": 2, "method": "SetActive", "arg": false}]}}]},
            {"name": "Title", "components": [
                {"type": "AnchoredRect"},
                {"type": "Text", "fields": {"text": "Bonjour", "font": "Andika", "fontSize": 30, "alignment": 7,
                                            "wrap": false, "bestFit": true, "minSize": 12, "maxSize": 48}}]},
            {"name": "Volume", "components": [
                {"type": "AnchoredRect"}, {"type": "Image"},
                {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 7,
                                              "direction": 2}}]}]}]})");
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    ASSERT_TRUE(faults_.empty()) << faults_.front();
    // Adopting moves the tree into the active scene, leaving `tree` empty; from here on the
    // objects are reached through references.
    SceneObject& menu = SceneObject::Adopt(std::move(tree), platform::Engine::Get().Scenes().ActiveScene());
    // Children are indexed in file order: under the panel, Close is 0, Title is 1 and Volume is 2.
    SceneObject& panel = menu.Child(0);

    const auto* canvas = menu.GetComponent<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 4);
    EXPECT_EQ(canvas->scaleMode, platform::Canvas::ScaleMode::ConstantPixelSize);
    EXPECT_FALSE(panel.GetComponent<platform::Image>()->raycastTarget);
    const auto* layout = panel.GetComponent<platform::VerticalLayout>();
    // The order is left, right, top, bottom; the file names only left 4 and top 6, and the other
    // two sides stay 0.
    EXPECT_EQ(layout->padding, (platform::LayoutPadding{4, 0, 6, 0}));
    // Alignments count row by row from UpperLeft at 0, so 4 is row 1, column 1, and the title's 7
    // is row 2, column 1.
    EXPECT_EQ(layout->childAlignment, platform::TextAnchor::MiddleCenter);
    EXPECT_TRUE(layout->controlChildWidth);
    const auto* title = panel.Child(1).GetComponent<platform::Text>();
    EXPECT_EQ(title->text, "Bonjour");
    EXPECT_EQ(title->font, "Andika");
    EXPECT_EQ(title->alignment, platform::TextAnchor::LowerCenter);
    EXPECT_TRUE(title->bestFit && !title->wrap);
    EXPECT_EQ(title->maxSize, 48);
    const auto* volume = panel.Child(2).GetComponent<platform::Slider>();
    EXPECT_EQ(volume->Value(), 7);
    EXPECT_TRUE(volume->WholeNumbers());
    EXPECT_EQ(volume->direction, platform::Slider::Direction::BottomToTop);
    const auto* close = panel.Child(0).GetComponent<platform::Button>();
    // Comparing pointers shows that id 3 resolved to the very component in this tree.
    EXPECT_EQ(close->Target(), panel.Child(0).GetComponent<platform::Image>());
    EXPECT_EQ(close->pressedColor, (platform::Color{0.78f, 0.25f, 0.78f, 1}))
        << "unnamed channels keep theirs";

    // Centred across the panel's 1280 - 4 wide room, at the top of the column (8 + 6 down).
    Frame();
    // The authored width of 120 gives way to the column's, because the layout both controls and
    // expands child widths.
    const platform::PixelRect at = panel.Child(0).GetComponent<platform::AnchoredRect>()->ScreenRect();
    EXPECT_EQ(at.width, 1276);
    Tap({at.x + 10, at.y + 10});
    EXPECT_FALSE(panel.ActiveSelf()) << "the authored click list ran";
}

TEST_F(AuthoredUi, ValuesTheUiCannotUseAreRefusedNamingTheField) {
    // Each case breaks one field, for example alignment 9, one past the last value. When two
    // fields conflict, the fault names just one: minSize for Text, maxValue for Slider.
    const struct {
        const char* component;
        const char* line;
    } cases[] = {
        {R"({"type": "Canvas", "fields": {"matchWidthOrHeight": 2}})",
         "Menu.prefab: Menu/[Canvas].matchWidthOrHeight: expected a blend from 0 (width) to 1 (height)"},
        {R"({"type": "Canvas", "fields": {"referenceResolution": [0, 720]}})",
         "Menu.prefab: Menu/[Canvas].referenceResolution: expected a width and a height above 0"},
        {R"({"type": "Text", "fields": {"minSize": 50, "maxSize": 40}})",
         "Menu.prefab: Menu/[Text].minSize: expected a size of at least 1, not above maxSize"},
        {R"({"type": "Slider", "fields": {"minValue": 5, "maxValue": 1}})",
         "Menu.prefab: Menu/[Slider].maxValue: expected a value not below minValue"},
        {R"({"type": "HorizontalLayout", "fields": {"childAlignment": 9}})",
         "Menu.prefab: Menu/[HorizontalLayout].childAlignment: expected an alignment from UpperLeft (0) to "
         "LowerRight (8)"},
    };
    for (const auto& c : cases) {
        // The component is spliced into a single object named Menu, hence the "Menu/[...]" path in
        // each line. The returned tree is dropped at once, as only the faults matter.
        Read(std::string(R"({"name": "Menu", "components": [)") + c.component + "]}");
        ASSERT_EQ(faults_.size(), 1u) << c.component;
        // Only the start of the line is compared, so a fault may carry more text after it.
        EXPECT_TRUE(faults_.front().starts_with(c.line)) << faults_.front();
    }
}

}  // namespace
