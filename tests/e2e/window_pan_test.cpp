// A drag on a real window pans the wide garden: the level shown in a window on a private X
// display, a press, a drag and a release made from outside by xdotool, read through the window's
// input backend by the touch event manager, taken over by the camera rig. The window is captured
// from outside (xwd) before and after: the garden has moved by the drag, pixel for pixel, and
// both pictures are kept as PNG files to look at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/xwd_png.h"
#include "finite_transforms.h"
#include "game/camera_manned.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "world_test.h"
#include "xvfb_display.h"

namespace {

namespace fs = std::filesystem;
using gloamward::app::SaveXwdAsPng;
using gloamward::app::XwdImage;
using Orvelle::Gloamward::CameraManned;
using platform::Engine;
using platform::Input;

class WindowPan : public test::WithSuiteDisplay<test::WorldTest> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_->Started()) << display_->Error();
        for (const auto& [program, package] : {std::pair{"xdotool", "xdotool"}, std::pair{"xwd", "x11-apps"}})
            ASSERT_EQ(test::MissingTool(program, package), "");
        std::string error;
        window_ = platform::Window::Open({kTitle, 1280, 720}, error);
        ASSERT_NE(window_, nullptr) << error;
        Input::Get().SetBackend(window_.get());
        renderer_.emplace(window_->Frame());
        renderer_->Install();
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    }
    void TearDown() override {
        EXPECT_TRUE(test::EveryTransformIsFinite());
        Input::Get().SetBackend(nullptr);
        renderer_.reset();
        window_.reset();
        platform::Resources::Clear();
    }

    // The frame as the app runs it: the engine's frame (a fixed step), then the frame shown.
    void RunFrame() {
        Engine::Get().RunFrame();
        window_->Frame().EndFrame();
        window_->Present();
    }
    // Runs frames until `done` holds; false after ten seconds.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            RunFrame();
        }
        return true;
    }

    std::string WindowId() const {
        const test::CommandResult found =
            test::RunOnDisplay(*display_, {"xdotool", "search", "--name", kTitle});
        return found.exitCode == 0 ? found.out.substr(0, found.out.find('\n')) : std::string();
    }
    bool Pointer(const std::string& window, std::vector<std::string> actions) const {
        std::vector<std::string> args = {"xdotool"};
        args.insert(args.end(), actions.begin(), actions.end());
        for (std::string& arg : args) {
            if (arg == "WINDOW") arg = window;
        }
        return test::RunOnDisplay(*display_, args).exitCode == 0;
    }
    bool Capture(const std::string& window, XwdImage& image, std::string& error) const {
        const fs::path file = fs::path(testing::TempDir()) / "gloamward_pan.xwd";
        if (test::RunOnDisplay(*display_, {"xwd", "-id", window, "-silent", "-out", file.string()})
                .exitCode != 0) {
            error = "xwd failed";
            return false;
        }
        const bool read = gloamward::app::ReadXwd(file.string(), image, error);
        fs::remove(file);
        return read;
    }

    static constexpr const char* kTitle = "gloamward pan";
    std::unique_ptr<platform::Window> window_;
    std::optional<platform::Renderer> renderer_;
};

bool Close(uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xffu);
        const int cb = static_cast<int>((b >> shift) & 0xffu);
        if (std::abs(ca - cb) > 6) return false;
    }
    return true;
}

// The share of the pixels of `after` that show what `before` showed `dx` pixels to their right,
// over the columns both pictures hold.
double Matching(const XwdImage& before, const XwdImage& after, int dx) {
    size_t same = 0;
    size_t total = 0;
    for (int y = 0; y < after.height; y += 2) {
        for (int x = std::max(0, -dx); x < std::min(after.width, before.width - dx); x += 2) {
            same += Close(after.At(x, y), before.At(x + dx, y)) ? 1 : 0;
            ++total;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(same) / static_cast<double>(total);
}

TEST_F(WindowPan, ADragToTheLeftPansTheGardenByTheDistanceTheFingerTravelled) {
    ASSERT_NE(platform::SceneLoading::LoadScene("WideGarden"), nullptr);
    for (int frame = 0; frame < 5; ++frame)
        RunFrame();
    CameraManned* rig = CameraManned::MainCamera();
    ASSERT_NE(rig, nullptr);
    const std::string window = WindowId();
    ASSERT_FALSE(window.empty()) << "no window named " << kTitle;
    ASSERT_EQ(platform::Camera::ScreenHeight(), 720);

    XwdImage before;
    std::string error;
    ASSERT_TRUE(Capture(window, before, error)) << error;

    // Down on the sky, 30 pixels to the left (a drag that the rig takes over), then 300 more.
    ASSERT_TRUE(Pointer(window, {"mousemove", "--window", "WINDOW", "900", "300", "mousedown", "1"}));
    ASSERT_TRUE(RunUntil([] { return Input::Get().MouseHeld(0); })) << "the press never arrived";
    ASSERT_TRUE(Pointer(window, {"mousemove", "--window", "WINDOW", "870", "300"}));
    ASSERT_TRUE(RunUntil([rig] { return rig->controlled; })) << "the rig never took the drag over";
    const float takenAt = Input::Get().MousePosition().x;
    ASSERT_TRUE(Pointer(window, {"mousemove", "--window", "WINDOW", "570", "300"}));
    ASSERT_TRUE(RunUntil([] { return Input::Get().MousePosition().x == 570.0f; }));
    RunFrame();  // the rig reads the move after the frame that brought it
    ASSERT_TRUE(Pointer(window, {"mouseup", "1"}));
    ASSERT_TRUE(RunUntil([rig] { return !rig->controlled; })) << "the release never ended the drag";
    for (int frame = 0; frame < 90; ++frame)
        RunFrame();

    // At sensibility 0.8333 and 72 pixels per unit, the garden follows the finger one to one.
    const float travelled = takenAt - 570.0f;
    const float camera = rig->GetTransform().Position().x;
    EXPECT_NEAR(camera * 72.0f, travelled, 0.5f) << "the camera went right as the finger went left";
    XwdImage after;
    ASSERT_TRUE(Capture(window, after, error)) << error;
    const fs::path keptBefore = fs::path(testing::TempDir()) / "gloamward_pan_before.png";
    const fs::path keptAfter = fs::path(testing::TempDir()) / "gloamward_pan_after.png";
    SaveXwdAsPng(before, keptBefore);
    SaveXwdAsPng(after, keptAfter);

    // The picture after is the one before, shifted left by the camera's travel in pixels: that
    // shift matches best of all those near it, and the pictures do not match unshifted.
    const int shift = static_cast<int>(std::lround(camera * 72.0f));
    const double best = Matching(before, after, shift);
    EXPECT_GT(best, 0.98) << "see " << keptBefore << " and " << keptAfter;
    for (int off = -10; off <= 10; ++off) {
        if (off == 0) continue;
        EXPECT_LT(Matching(before, after, shift + off), best) << "shifted by " << shift + off;
    }
    EXPECT_LT(Matching(before, after, 0), 0.6);
}

}  // namespace
