// Pictures drawn at another size than their own get a texture resampled to that size, so that
// they are copied without scaling: at once for the sizes of the frame a picture is first drawn
// in, later only for a size that holds, never for one that changes every frame, and freed once
// no frame asks for them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "platform/render/render_target.h"
#include "platform/render/sprite.h"

namespace {

using platform::Pixel;
using platform::RenderTarget;
using platform::TextureHandle;

class ResampledTexture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        target_ = RenderTarget::CreateOffscreen(128, 128, error);
        ASSERT_NE(target_, nullptr) << error;
        // 64 x 64, red with a pale band across rows 8 to 28.
        square_ = platform::Sprite::FromFile(
            GLOAMWARD_TESTS_DIR "/platform/render/content/resources/Shapes/Square.svg", "Shapes/Square");
        ASSERT_FALSE(square_->Broken());
        own_ = target_->TextureFor(*square_);
    }

    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<platform::Sprite> square_;
    TextureHandle own_;
};

TEST_F(ResampledTexture, ASizeOfTheFirstFrameIsMadeAtOnceAndDrawnOnWholePixels) {
    const TextureHandle half = target_->TextureFor(*square_, 32, 32);
    EXPECT_FALSE(half == own_);
    EXPECT_EQ(target_->TextureFor(*square_, 32, 32), half) << "made once";
    EXPECT_EQ(target_->ResampledTextureCount(), 1u);

    target_->Clear({0, 0, 0, 1});
    target_->DrawImage(half, {10.4f, 20.6f, 32, 32}, false, false, {255, 255, 255, 255});
    const Pixel black{0, 0, 0, 255};
    EXPECT_EQ(target_->PixelAt(9, 40), black);
    EXPECT_NE(target_->PixelAt(10, 40), black);
    EXPECT_NE(target_->PixelAt(41, 40), black);
    EXPECT_EQ(target_->PixelAt(42, 40), black);
    const Pixel band = target_->PixelAt(26, 20 + 9);  // row 18 of the picture, halved
    const Pixel red = target_->PixelAt(26, 20 + 24);
    EXPECT_GT(band.g, 150);
    EXPECT_GT(red.r, 180);
    EXPECT_LT(red.g, 90);
}

TEST_F(ResampledTexture, ALaterSizeIsMadeOnceItHoldsAndAGrowingOneNever) {
    target_->EndFrame();  // the picture was first drawn a frame ago
    for (int frame = 1; frame < RenderTarget::kSteadyFrames; ++frame) {
        EXPECT_EQ(target_->TextureFor(*square_, 48, 48), own_) << "frame " << frame;
        target_->EndFrame();
    }
    EXPECT_FALSE(target_->TextureFor(*square_, 48, 48) == own_);
    EXPECT_EQ(target_->ResampledTextureCount(), 1u);
    target_->EndFrame();

    const long before = testing_support::Allocations();
    for (int frame = 0; frame < 3 * RenderTarget::kSteadyFrames; ++frame) {
        EXPECT_EQ(target_->TextureFor(*square_, 70 + frame, 70 + frame), own_);
        target_->EndFrame();
    }
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(target_->ResampledTextureCount(), 1u);

    for (int frame = 0; frame < RenderTarget::kDynamicTextureFrames; ++frame)
        target_->EndFrame();
    EXPECT_EQ(target_->ResampledTextureCount(), 0u) << "no frame asked for it";
}

}  // namespace
