#pragma once
// Worlds drawn headless at 1280 x 720 as the game draws them: the world's renderer, then the
// canvases over it, each frame ended as the app's loop ends it, over the built-in content. Frames
// are read back as RGBA rows through the PNG writer and reader that golden pictures go through.
// GalleryFrameTest starts with the shipped Gallery scene loaded and settled.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_renderer.h"
#include "world_test.h"

namespace test {

// RGBA rows from the top.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(int x, int y) const { return &rgba[static_cast<size_t>((y * width + x) * 4)]; }
    // Whether the pixel differs from `other`'s by more than `tolerance` in a colour channel.
    bool Differs(const FramePixels& other, int x, int y, int tolerance) const {
        const uint8_t* a = At(x, y);
        const uint8_t* b = other.At(x, y);
        for (int c = 0; c < 3; ++c) {
            if (a[c] - b[c] > tolerance || b[c] - a[c] > tolerance) return true;
        }
        return false;
    }
};

class HeadlessFrameTest : public WorldTest {
  protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::string error;
        target_ = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
        ASSERT_NE(target_, nullptr) << error;
        world_.emplace(*target_);
        ui_.emplace(*world_);
        ui_->Install();
    }
    void TearDown() override {
        ui_.reset();
        world_.reset();
        platform::Resources::Clear();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            platform::Engine::Get().RunFrame();
            target_->EndFrame();
        }
    }

    // The object at `path` ("Night Garden/Tree"), by names from a root of the active scene.
    static platform::SceneObject& Object(std::string_view path) {
        const platform::Scene& scene = platform::Engine::Get().Scenes().ActiveScene();
        platform::SceneObject* found = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string_view name = path.substr(start, end - start);
            platform::SceneObject* next = nullptr;
            const size_t count = found == nullptr ? scene.RootCount() : found->ChildCount();
            for (size_t i = 0; i < count && next == nullptr; ++i) {
                platform::SceneObject& candidate = found == nullptr ? scene.Root(i) : found->Child(i);
                if (candidate.Name() == name) next = &candidate;
            }
            if (next == nullptr) {
                ADD_FAILURE() << "the Gallery has no " << path;
                return scene.Root(0);
            }
            found = next;
            start = end + 1;
        }
        return *found;
    }

    FramePixels Read() const {
        FramePixels frame;
        // One file per process: ctest runs this program's tests side by side.
        const std::filesystem::path file =
            std::filesystem::path(testing::TempDir()) / ("gallery-read-" + std::to_string(getpid()) + ".png");
        std::string error;
        EXPECT_TRUE(target_->SavePng(file, error) &&
                    platform::ReadPng(file, frame.width, frame.height, frame.rgba, error))
            << error;
        std::filesystem::remove(file);
        return frame;
    }

    std::unique_ptr<platform::RenderTarget> target_;
    std::optional<platform::Renderer> world_;
    std::optional<platform::UiRenderer> ui_;
};

class GalleryFrameTest : public HeadlessFrameTest {
  protected:
    void SetUp() override {
        HeadlessFrameTest::SetUp();
        if (HasFatalFailure()) return;
        // Loaded and settled without a word in the log: every picture, mesh and font is found.
        const platform::log::Capture log;
        ASSERT_NE(platform::SceneLoading::LoadScene("Gallery"), nullptr);
        // The first frame lays the canvas out and makes the texts' pictures; pictures drawn scaled
        // get their own textures once their size has held.
        RunFrames(platform::RenderTarget::kSteadyFrames + 1);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
};

}  // namespace test
