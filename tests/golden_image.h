#pragma once
// Comparison of a drawn frame with a committed golden picture. Set GLOAMWARD_UPDATE_GOLDEN=1 to
// write the pictures anew after a deliberate change (then look at every one before committing).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/render_target.h"

namespace test {

// Writes `drawn` to `golden` when GLOAMWARD_UPDATE_GOLDEN is set.
inline void UpdateGoldenIfAsked(const platform::RenderTarget& drawn, const std::filesystem::path& golden) {
    if (std::getenv("GLOAMWARD_UPDATE_GOLDEN") == nullptr) return;
    std::filesystem::create_directories(golden.parent_path());
    std::string error;
    EXPECT_TRUE(drawn.SavePng(golden, error)) << error;
}

// Pixels of `drawn` that differ from the picture at `golden` by more than `tolerance` in any
// colour channel; -1, with a failure, when the picture cannot be read or has another size.
inline int PixelsOffGolden(const platform::RenderTarget& drawn, const std::filesystem::path& golden,
                           int tolerance) {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> want;
    std::string error;
    if (!platform::ReadPng(golden, width, height, want, error)) {
        ADD_FAILURE() << golden << ": " << error;
        return -1;
    }
    if (width != drawn.Width() || height != drawn.Height()) {
        ADD_FAILURE() << golden << " is " << width << "x" << height << ", the frame " << drawn.Width() << "x"
                      << drawn.Height();
        return -1;
    }
    int off = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const platform::Pixel got = drawn.PixelAt(x, y);
            const uint8_t* w = &want[static_cast<size_t>((y * width + x) * 4)];
            const int channels[3] = {got.r - w[0], got.g - w[1], got.b - w[2]};
            for (const int d : channels) {
                if (std::abs(d) > tolerance) {
                    ++off;
                    break;
                }
            }
        }
    }
    return off;
}

}  // namespace test
