// Frames that change nothing allocate nothing, drawing included (the world, the canvases, the
// texts' pictures, the frame's end): the Gallery scene, and the busy frame of 500 sprites, 50
// texts and a canvas over the whole screen that the drawing benchmark measures.

#include "alloc_counter.h"

#include <gtest/gtest.h>

#include "busy_frame.h"
#include "gallery_frame.h"

namespace {

using Drawn = test::HeadlessFrameTest;
using GalleryDrawn = test::GalleryFrameTest;

constexpr int kCounted = 60;

TEST_F(GalleryDrawn, SteadyFramesAllocateNothing) {
    const long before = testing_support::Allocations();
    RunFrames(kCounted);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

TEST_F(Drawn, SteadyFramesOfTheBusyFrameAllocateNothing) {
    busy_frame::Build();
    RunFrames(platform::RenderTarget::kSteadyFrames + 1);
    const long before = testing_support::Allocations();
    RunFrames(kCounted);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(target_->DynamicTextureCount(), static_cast<size_t>(busy_frame::kButtons)) << "one per text";
}

}  // namespace
