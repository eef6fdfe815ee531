// Pictures made at run time (texts, raw images) keep one texture per owner, remade on a new
// revision and freed once no frame asks for them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_target.h"

namespace {

using platform::RenderTarget;

std::vector<uint8_t> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    return pixels;
}

TEST(DynamicTexture, IsRemadeOnANewRevisionAndFreedWhenNoLongerAskedFor) {
    std::string error;
    const std::unique_ptr<RenderTarget> target = RenderTarget::CreateOffscreen(8, 8, error);
    ASSERT_NE(target, nullptr) << error;

    const std::vector<uint8_t> red = Solid(4, 4, 255, 0, 0);
    const std::vector<uint8_t> blue = Solid(4, 4, 0, 0, 255);
    const platform::TextureHandle first = target->DynamicTexture(7, 1, 4, 4, red);
    EXPECT_EQ(target->DynamicTexture(7, 1, 4, 4, red), first) << "the same revision is not remade";
    target->DynamicTexture(7, 2, 4, 4, blue);
    target->DrawImage(target->DynamicTexture(7, 2, 4, 4, blue), {0, 0, 8, 8}, false, false,
                      {255, 255, 255, 255});
    EXPECT_EQ(target->PixelAt(3, 3), (platform::Pixel{0, 0, 255, 255})) << "the new revision is drawn";
    EXPECT_EQ(target->DynamicTextureCount(), 1u);

    // A mis-sized picture answers the placeholder and keeps nothing.
    target->DynamicTexture(8, 1, 4, 4, std::vector<uint8_t>(3));
    EXPECT_EQ(target->DynamicTextureCount(), 1u);

    for (int frame = 0; frame <= RenderTarget::kDynamicTextureFrames; ++frame) {
        EXPECT_EQ(target->DynamicTextureCount(), 1u) << "frame " << frame;
        target->EndFrame();
    }
    EXPECT_EQ(target->DynamicTextureCount(), 0u);
}

}  // namespace
