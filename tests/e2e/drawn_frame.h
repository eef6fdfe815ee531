#pragma once
// The game drawn as the app draws it, for tests that look at pixels: a 1280x720 off-screen frame,
// the world's renderer and the canvases over it, installed for the frames the test runs.
//
//   e2e::DrawnFrame drawn;
//   ASSERT_NO_FATAL_FAILURE(drawn.Open());   // in SetUp, after the world is reset
//   ... frames run ...
//   drawn.Target().PixelAt(x, y);
//   drawn.Keep("mid-game");                  // mid-game.png in GW_SCREENSHOT_DIR, when it is set

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_renderer.h"

namespace e2e {

class DrawnFrame {
  public:
    // Fails the test fatally when no frame can be made.
    void Open() {
        std::string error;
        target_ = platform::RenderTarget::CreateOffscreen(1280, 720, error);
        ASSERT_NE(target_, nullptr) << error;
        world_ = std::make_unique<platform::Renderer>(*target_);
        ui_ = std::make_unique<platform::UiRenderer>(*world_);
        ui_->Install();
    }

    platform::RenderTarget& Target() const { return *target_; }

    // Saves the last frame drawn as `name`.png in the folder GW_SCREENSHOT_DIR names, to look at;
    // nothing when it is not set.
    void Keep(const std::string& name) const {
        const char* folder = std::getenv("GW_SCREENSHOT_DIR");
        if (folder == nullptr) return;
        std::string error;
        EXPECT_TRUE(target_->SavePng(std::filesystem::path(folder) / (name + ".png"), error)) << error;
    }

  private:
    std::unique_ptr<platform::RenderTarget> target_;
    std::unique_ptr<platform::Renderer> world_;
    std::unique_ptr<platform::UiRenderer> ui_;
};

}  // namespace e2e
