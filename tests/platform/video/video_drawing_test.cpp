// A video drawn through the UI: the player's picture, at the size it is drawn, in a RawImage on a canvas, in a headless
// frame, saved as a PNG to look at (kept with GLOAMWARD_KEEP_VIDEO_FILES set).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/ui_renderer.h"
#include "video_fixture.h"

namespace {

class VideoDrawing : public test::VideoTest {
  protected:
    // The UI renderer was built on the renderer and that on the target, so they go in reverse,
    // each user before what it refers to; the base then puts the clock's step back.
    void TearDown() override {
        ui_.reset();
        world_.reset();
        target_.reset();
        VideoTest::TearDown();
    }
    std::unique_ptr<platform::RenderTarget> target_;
    std::optional<platform::Renderer> world_;
    std::optional<platform::UiRenderer> ui_;
};

TEST_F(VideoDrawing, AFrameOfTheVideoIsDrawnIntoTheCanvasImage) {
    std::string error;
    target_ = platform::RenderTarget::CreateOffscreen(320, 200, error);
    ASSERT_NE(target_, nullptr) << error;
    world_.emplace(*target_);
    ui_.emplace(*world_);
    ui_->Install();
    platform::SceneObject::Create("Camera").AddComponent<platform::Camera>().backgroundColor = {0, 0, 1, 1};

    auto& canvas = platform::SceneObject::Create("UI").AddComponent<platform::Canvas>();
    canvas.scaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
    auto& screen = platform::SceneObject::Create("Screen");
    screen.SetParent(&canvas.GetSceneObject(), false);
    auto& rect = screen.AddComponent<platform::AnchoredRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    // The rect covers x 40 to 232 and y 20 to 164 of the target, three target pixels a side for
    // each pixel of the 64 x 48 video. The points sampled below are worked out from this, so move
    // them with it.
    rect.anchoredPosition = {40, 20};
    rect.sizeDelta = {192, 144};
    auto& image = screen.AddComponent<platform::RawImage>();
    platform::VideoPlayer& player = Player(screen, Video());
    player.targetImage = &image;
    player.atImageSize = true;
    player.Play();
    ASSERT_TRUE(Prepared(player));
    Frame(7);
    ASSERT_TRUE(Shows(player, 7));
    EXPECT_EQ(image.PictureWidth(), 192) << "converted at the size it is drawn";
    EXPECT_EQ(image.PictureHeight(), 144);

    // Picture 7 is 87, 163, 200. Its neighbours are 11 away in red and green, so a tolerance of 6
    // still tells them apart.
    const auto want = test::ColourOf(7);
    const platform::Pixel mark = target_->PixelAt(50, 30);
    EXPECT_GE(std::min({mark.r, mark.g, mark.b}), 247) << "the white mark, top left";
    // The middle, then bottom left, top right and bottom right, a few pixels inside the rect. The
    // mark ends at x 88 and y 56, so one of these turns white if the picture is turned over.
    for (const auto& [x, y] :
         {std::pair{136, 92}, std::pair{45, 158}, std::pair{226, 25}, std::pair{226, 158}}) {
        const platform::Pixel got = target_->PixelAt(x, y);
        EXPECT_NEAR(got.r, want[0], 6) << x << ", " << y;
        EXPECT_NEAR(got.g, want[1], 6) << x << ", " << y;
        EXPECT_NEAR(got.b, want[2], 6) << x << ", " << y;
    }
    EXPECT_EQ(target_->PixelAt(20, 10), (platform::Pixel{0, 0, 255, 255})) << "the sky around it";
    EXPECT_TRUE(target_->SavePng(Folder() / "frame7.png", error)) << error;
}

}  // namespace
