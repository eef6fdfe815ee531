// The Gallery's frame, headless at 1280 x 720: it matches the committed picture (golden_image.h
// says how to write it anew), a sprite moved by a few pixels is caught, every text holds ink, and
// the draw order of sprites and meshes by layer, order and depth shows where they overlap.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gallery_frame.h"
#include "golden_image.h"
#include "platform/core/find_objects.h"
#include "platform/core/transform.h"
#include "platform/render/drawable.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/text.h"

namespace {

const std::filesystem::path kGolden = GLOAMWARD_TESTS_DIR "/e2e/golden/gallery.png";
constexpr int kTolerance = 8;  // per channel: rounding in the rasterisers, not a shape moved

using Gallery = test::GalleryFrameTest;

TEST_F(Gallery, MatchesTheCommittedPicture) {
    test::UpdateGoldenIfAsked(*target_, kGolden);
    const test::GoldenComparison result = test::CompareWithGolden(*target_, kGolden, kTolerance);
    EXPECT_EQ(result.pixelsOff, 0) << "drawn: " << result.drawn;
}

TEST_F(Gallery, ASpriteMovedByAFewPixelsIsCaught) {
    platform::Transform& ghost = Object("Night Garden/Far Ghost").GetTransform();
    ghost.SetPosition(ghost.Position() + platform::Vector3{0.05f, 0, 0});  // 3.6 pixels to the right
    RunFrames(1);
    EXPECT_GT(test::CompareWithGolden(*target_, kGolden, kTolerance).pixelsOff, 300);
}

// Each text's ink: the pixels of its rectangle that change when the texts are hidden.
TEST_F(Gallery, EveryTextHoldsInk) {
    std::vector<platform::Text*> texts;
    platform::FindObjectsOfType(texts);
    ASSERT_EQ(texts.size(), 6u) << "three greetings and three button labels";
    const test::FramePixels shown = Read();
    for (platform::Text* text : texts)
        text->SetEnabled(false);
    RunFrames(1);
    const test::FramePixels hidden = Read();

    for (const platform::Text* text : texts) {
        const platform::PixelRect box = text->GetComponent<platform::AnchoredRect>()->ScreenRect();
        int ink = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
                ink += shown.Differs(hidden, x, y, 16) ? 1 : 0;
        }
        SCOPED_TRACE(text->text);
        EXPECT_GT(box.width * box.height, 1000.0f);
        // Letters cover a share of their box; a blank or cut-off text covers next to none.
        EXPECT_GT(static_cast<float>(ink), 0.03f * box.width * box.height);
    }
}

// Each row: two drawables that overlap on screen and the one that must cover the other. Each is
// first drawn alone, then both, the covering one enabled first, so that the order they were
// enabled in, the last key of the sort, would put it underneath: only the key the row names can
// put it on top.
TEST_F(Gallery, LayersOrdersAndDepthDecideWhatCoversWhat) {
    std::vector<platform::Drawable*> drawables;
    platform::FindObjectsOfType(drawables);
    for (platform::Drawable* drawable : drawables)
        drawable->SetEnabled(false);
    Object("Canvas").SetActive(false);
    RunFrames(1);
    const test::FramePixels empty = Read();

    const auto drawnAlone = [&](platform::Drawable& drawable) {
        drawable.SetEnabled(true);
        RunFrames(1);
        test::FramePixels frame = Read();
        drawable.SetEnabled(false);
        return frame;
    };
    const struct {
        const char* over;
        const char* under;
        const char* why;
    } rows[] = {
        {"Night Garden/Tree", "Night Garden/House", "a higher sorting layer, for all its lower order"},
        {"Night Garden/Bush", "Night Garden/House", "a higher order in the same layer"},
        {"Night Garden/House", "Night Garden/Hill", "a higher order in the same layer"},
        {"Night Garden/Near Ghost", "Night Garden/Far Ghost", "nearer the orthographic camera"},
        {"Day Floor/Ghost Middle", "Day Floor/Ghost Far", "nearer the perspective camera"},
        {"Day Floor/Ghost Near", "Day Floor/Tiles", "a sprite in a higher layer than the mesh"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.over) + " over " + row.under + ": " + row.why);
        auto* over = Object(row.over).GetComponent<platform::Drawable>();
        auto* under = Object(row.under).GetComponent<platform::Drawable>();
        ASSERT_TRUE(over != nullptr && under != nullptr);
        const test::FramePixels overAlone = drawnAlone(*over);
        const test::FramePixels underAlone = drawnAlone(*under);
        over->SetEnabled(true);
        under->SetEnabled(true);
        RunFrames(1);
        const test::FramePixels both = Read();
        over->SetEnabled(false);
        under->SetEnabled(false);

        // Where both draw and tell apart, the frame shows the one on top.
        int contested = 0;
        int showsOver = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!overAlone.Differs(empty, x, y, 24) || !underAlone.Differs(empty, x, y, 24) ||
                    !overAlone.Differs(underAlone, x, y, 24))
                    continue;
                ++contested;
                showsOver += both.Differs(overAlone, x, y, kTolerance) ? 0 : 1;
            }
        }
        EXPECT_GT(contested, 150) << "they overlap";
        EXPECT_GT(showsOver, contested * 9 / 10);
    }
}

}  // namespace
