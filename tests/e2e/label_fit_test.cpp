// Every label of the menu, the parental gate and the parents' corner, in every language of the
// translation table, as drawn at 1280x720: words are never split, a Chinese or Japanese character
// never stands alone on a line of its paragraph, and no label shrinks below the smallest size. A
// label that fails is named, so that a shorter text can be written for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corner_driver.h"
#include "drawn_frame.h"
#include "platform/core/engine.h"
#include "platform/text/line_breaks.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8_text.h"
#include "platform/ui/text.h"

namespace {

using e2e::CornerDriver;
using platform::SceneObject;

std::string Utf8(std::span<const char32_t> text) {
    std::string out;
    for (const char32_t c : text)
        platform::text::AppendUtf8(c, out);
    return out;
}

// What is wrong with one drawn label; empty when nothing is.
std::string FaultOf(const platform::Text& label) {
    const platform::TextBlock& block = label.Block();
    const platform::TextStyle& style = label.DrawnStyle();
    const int authored = style.bestFit ? style.maxSize : style.fontSize;
    const int smallest = platform::TextBlock::SmallestSize(style, authored);
    if (block.UsedFontSize() < smallest)
        return "drawn at " + std::to_string(block.UsedFontSize()) + " px, below " + std::to_string(smallest);

    platform::text::TextLayout layout;
    layout.SetText(label.text, style.font);
    layout.Layout(block.UsedFontSize(), style.wrap ? block.Width() : 0, style.lineSpacing);
    if (layout.SplitWord()) return "a word split even at " + std::to_string(block.UsedFontSize()) + " px";
    if (style.bestFit && !layout.Fits(block.Width(), block.Height())) return "too long for its box";
    const auto text = layout.CodePoints();
    for (const platform::text::TextLine& line : layout.Lines()) {
        const bool continues = line.begin > 0 && text[line.begin - 1] != U'\n';
        if (continues && line.end == line.begin + 1 && platform::text::BreaksAnywhere(text[line.begin]))
            return "a lone character on a line: " + Utf8(text.subspan(line.begin, 1));
    }
    return {};
}

class LabelFit : public CornerDriver, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Configure(GetParam()));
        ASSERT_NO_FATAL_FAILURE(drawn_.Open());
    }

    // Checks every shown label of the loaded scenes; `when` says what was on screen.
    void CheckShownLabels(const std::string& when) {
        std::vector<platform::Text*> labels;
        platform::Engine::Get().Scenes().ForEachRoot(
            [&labels](SceneObject& root) { root.GetComponentsInChildren(labels); });
        int drawn = 0;
        for (const platform::Text* label : labels) {
            if (label->text.empty() || !label->GetSceneObject().ActiveInHierarchy() ||
                label->Block().Revision() == 0)
                continue;
            ++drawn;
            const std::string fault = FaultOf(*label);
            EXPECT_TRUE(fault.empty()) << GetParam() << ", " << when << ": \"" << label->text << "\" ("
                                       << label->GetSceneObject().Name() << "): " << fault;
        }
        EXPECT_GT(drawn, 0) << when << ": no label was drawn of " << labels.size();
    }

    e2e::DrawnFrame drawn_;
};

TEST_P(LabelFit, EveryLabelKeepsItsWordsAndItsSize) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    ASSERT_TRUE(SettleAfterLoad());
    Frames(2);  // the menu shows pictures only: its words are the gate's and the corner's
    corner_ = Find("Parents Corner");
    ASSERT_NE(corner_, nullptr);
    ASSERT_NO_FATAL_FAILURE(AskForTheCorner());
    Frame();
    CheckShownLabels("the gate");
    ASSERT_NO_FATAL_FAILURE(Answer(true));
    ASSERT_TRUE(RunUntil([this] { return corner_->ActiveInHierarchy(); }, 5));
    Frames(3);
    CheckShownLabels("the corner");
    // The scanning tile names each of its choices.
    for (int choice = 1; choice <= 3; ++choice) {
        ASSERT_NO_FATAL_FAILURE(TapUi(Part("Switch Scanning")));
        Frames(2);
        CheckShownLabels("scanning choice " + std::to_string(choice));
    }
    drawn_.Keep(std::string("labels-") + GetParam());
}

// Every language of the translation table.
INSTANTIATE_TEST_SUITE_P(Languages, LabelFit,
                         ::testing::Values("en", "fr", "de", "es", "it", "pt", "nl", "pl", "zh-Hans", "ja",
                                           "zh-Hant"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
