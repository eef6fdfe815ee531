#pragma once
// A drawn frame compared with a committed picture (a "golden" PNG), pixel by pixel within a
// tolerance per channel. After a deliberate change, run the test with GLOAMWARD_UPDATE_GOLDEN=1:
// the test that shows the picture as it should be writes it anew (tests that change the frame on
// purpose only compare).
//
//   test::UpdateGoldenIfAsked(*target, kGolden);
//   const test::GoldenComparison result = test::CompareWithGolden(*target, kGolden, 8);
//   EXPECT_EQ(result.pixelsOff, 0) << "drawn: " << result.drawn;

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/render_target.h"

namespace test {

struct GoldenComparison {
    // Pixels that differ from the picture by more than the tolerance in any colour channel; -1
    // when the two cannot be compared (a test failure says why).
    int pixelsOff = -1;
    // The frame as compared, kept in the temporary folder under the golden picture's and the
    // test's names, for a look when it differs.
    std::filesystem::path drawn;
};

// With GLOAMWARD_UPDATE_GOLDEN set, writes the frame as the picture `golden`.
inline void UpdateGoldenIfAsked(const platform::RenderTarget& frame, const std::filesystem::path& golden) {
    std::string error;
    if (std::getenv("GLOAMWARD_UPDATE_GOLDEN") != nullptr && !frame.SavePng(golden, error))
        ADD_FAILURE() << golden << ": " << error;
}

inline GoldenComparison CompareWithGolden(const platform::RenderTarget& frame,
                                          const std::filesystem::path& golden, int tolerance) {
    GoldenComparison result;
    std::string error;
    // The frame goes through the same PNG writer and reader as the picture did.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    result.drawn = std::filesystem::path(testing::TempDir()) /
                   (golden.stem().string() + "-" + (test != nullptr ? test->name() : "drawn") + ".png");
    int width = 0;
    int height = 0;
    int goldenWidth = 0;
    int goldenHeight = 0;
    std::vector<uint8_t> drawn;
    std::vector<uint8_t> want;
    if (!frame.SavePng(result.drawn, error) ||
        !platform::ReadPng(result.drawn, width, height, drawn, error)) {
        ADD_FAILURE() << result.drawn << ": " << error;
        return result;
    }
    if (!platform::ReadPng(golden, goldenWidth, goldenHeight, want, error)) {
        ADD_FAILURE() << golden << ": " << error;
        return result;
    }
    if (width != goldenWidth || height != goldenHeight) {
        ADD_FAILURE() << golden << " is " << goldenWidth << " x " << goldenHeight << ", the frame " << width
                      << " x " << height;
        return result;
    }
    result.pixelsOff = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(drawn[i + c] - want[i + c]) > tolerance) {
                ++result.pixelsOff;
                break;
            }
        }
    }
    return result;
}

}  // namespace test
