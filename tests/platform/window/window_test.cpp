// The window itself: it refuses to open without a display, follows a resize with its frame and
// the cameras' screen, hears the close button, and shows steady frames without allocating.

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "window_fixture.h"

namespace {

using platform::Window;
using namespace test;

// What SDL's dummy driver gives is no display: the app then runs headless.
TEST(WindowOpen, IsRefusedWithoutARealDisplayAndWhenOneIsOpen) {
    // A real virtual display is put in place first, so the refusal that follows comes from the
    // dummy driver's name and not from the lack of a display to open.
    XvfbDisplay display;
    ASSERT_TRUE(display.Started()) << display.Error();
    display.UseInThisProcess();
    std::string error;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    EXPECT_EQ(Window::Open({"dummy", 64, 64}, error), nullptr);
    EXPECT_EQ(error, "no display: SDL's video driver is 'dummy'");
    // Null takes the hint away again. Left at "dummy", it would have the first real open below
    // refused as well.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);

    const auto first = Window::Open({"first", 64, 64}, error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(Window::Open({"second", 64, 64}, error), nullptr);
    EXPECT_EQ(error, "a window is open already");
    EXPECT_EQ(Window::Open({"bad", 0, 64}, error), nullptr);
}

using WindowFrame = WindowTest;

TEST_F(WindowFrame, TheFrameIsTheWindowsSizeAndFollowsAResizeKeepingItsTextures) {
    EXPECT_EQ(window_->Frame().Width(), kWidth);
    EXPECT_EQ(window_->Frame().Height(), kHeight);
    EXPECT_EQ(platform::Camera::ScreenWidth(), kWidth);
    EXPECT_EQ(platform::Camera::ScreenHeight(), kHeight);

    platform::RenderTarget& frame = window_->Frame();
    const auto sprite = platform::Sprite::FromFile(
        GLOAMWARD_TESTS_DIR "/platform/render/content/resources/Shapes/Square.svg", "Square");
    ASSERT_FALSE(sprite->Broken());
    // The handle is taken before the resize so that it can be compared afterwards. An equal handle
    // means the sprite's texture was kept and not made anew for the new size.
    const platform::TextureHandle before = frame.TextureFor(*sprite);

    // Resized from outside, as a user drags its border.
    const CommandResult found = RunOnDisplay(Display(), {"xdotool", "search", "--name", title_});
    ASSERT_EQ(found.exitCode, 0) << MissingTool("xdotool", "xdotool");
    // The search prints one window id per line, and only the first is used. With no newline in the
    // output, find gives npos and substr takes the whole text.
    ASSERT_EQ(RunOnDisplay(Display(),
                           {"xdotool", "windowsize", found.out.substr(0, found.out.find('\n')), "400", "300"})
                  .exitCode,
              0);
    // The resize comes back through the display server at a time the test cannot know, so it polls
    // every 10 ms until the width has changed. The deadline keeps a lost resize from hanging the
    // run; the size checks after the loop then fail instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (frame.Width() != 400 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        events_.clear();
        window_->Poll(events_);
    }
    EXPECT_EQ(&window_->Frame(), &frame) << "the renderer keeps drawing into the same frame";
    EXPECT_EQ(frame.Width(), 400);
    EXPECT_EQ(frame.Height(), 300);
    EXPECT_EQ(platform::Camera::ScreenWidth(), 400);
    EXPECT_EQ(platform::Camera::ScreenHeight(), 300);
    // The last pixel of a 400 by 300 frame is (399, 299). It has to arrive as sent, neither scaled
    // nor cut to the size the window was opened with.
    EXPECT_EQ(Deliver({MouseMotion(399, 299)}),
              (std::vector<platform::InputEvent>{{platform::InputEvent::Kind::MouseMoved, 0, {399, 299}}}));

    EXPECT_EQ(frame.TextureFor(*sprite), before) << "textures outlive the resize";
    frame.DrawImage(before, {300, 200, 64, 64}, false, false, {255, 255, 255, 255});
    // The image covers x 300 to 363 and y 200 to 263, so this pixel lies 2 across and 62 down
    // inside it. The white tint leaves the sprite's own colour as it is.
    EXPECT_EQ(frame.PixelAt(302, 262), (platform::Pixel{0xd8, 0x3a, 0x3a, 255})) << "and still draw";
    window_->Present();
}

TEST_F(WindowFrame, TheCloseButtonAndTheSystemsQuitAreCloseRequests) {
    EXPECT_FALSE(window_->CloseRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Deliver({quit});
    EXPECT_TRUE(window_->CloseRequested());

    // The old window has to be gone before the next is opened, since Open refuses while one
    // exists. Assigning the new one straight over it would call Open too early.
    window_.reset();
    std::string error;
    window_ = Window::Open({title_, kWidth, kHeight}, error);
    ASSERT_NE(window_, nullptr) << error;
    Drain();
    // The request belongs to the window that received it, so the quit sent to the first one does
    // not carry over.
    EXPECT_FALSE(window_->CloseRequested());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    Deliver({close});
    EXPECT_TRUE(window_->CloseRequested());
}

TEST_F(WindowFrame, AFrameWithNothingNewAllocatesNothingInPollAndPresent) {
    window_->Frame().Clear(platform::Color{0.2f, 0.4f, 0.6f, 1.0f});
    // Ten frames run uncounted, so that buffers which grow on first use have reached their size
    // before the count is read.
    for (int frame = 0; frame < 10; ++frame) {
        window_->Poll(events_);
        window_->Present();
    }
    events_.clear();
    const long before = testing_support::Allocations();
    for (int frame = 0; frame < 60; ++frame) {
        window_->Poll(events_);
        window_->Present();
    }
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

}  // namespace
