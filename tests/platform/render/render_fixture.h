/*
 * Gives each test an off-screen target of 320 by 180 pixels with a renderer installed over it, and
 * clears the renderer and the loaded resources afterwards. A test places cameras and sprites
 * through the static helpers, runs engine frames, then reads pixels back with At. The content root
 * has to be set before the first sprite is loaded.
 */
#pragma once
// A world drawn headless into a small off-screen frame, with the test shapes of content/ (SVG
// files: Square, Circle, Triangle, White) as sprites.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/authoring/resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "world_test.h"

namespace test {

class RenderTest : public WorldTest {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/platform/render/content");
        std::string error;
        target_ = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
        // A failure here leaves SetUp before the renderer exists; GoogleTest then skips the test
        // body but still calls TearDown.
        ASSERT_NE(target_, nullptr) << error;
        renderer_.emplace(*target_);
        renderer_->Install();
    }
    void TearDown() override {
        // Goes while target_, which it was built on, still exists; after a failed SetUp the
        // optional is empty and reset does nothing.
        renderer_.reset();
        platform::Resources::Clear();
    }

    static platform::Camera& MakeCamera(platform::Vector3 position, platform::Camera::Projection projection) {
        platform::SceneObject& object = platform::SceneObject::Create("Camera");
        object.GetTransform().SetPosition(position);
        platform::Camera& camera = object.AddComponent<platform::Camera>();
        camera.projection = projection;
        return camera;
    }

    static platform::SpriteRenderer& MakeSprite(const char* shape, platform::Vector3 position, int layer = 0,
                                                int order = 0) {
        platform::SceneObject& object = platform::SceneObject::Create(shape);
        object.GetTransform().SetPosition(position);
        auto& renderer = object.AddComponent<platform::SpriteRenderer>();
        renderer.sprite = platform::Resources::Load<platform::Sprite>(std::string("Shapes/") + shape);
        // Non-fatal, since ASSERT_NE cannot be used in a function that returns a value.
        EXPECT_NE(renderer.sprite.Get(), nullptr) << shape;
        // A picture 64 pixels wide spans 4 world units at this scale.
        renderer.pixelsPerUnit = 16.0f;
        renderer.sortingLayer = layer;
        renderer.sortingOrder = order;
        return renderer;
    }

    platform::Pixel At(int x, int y) const { return target_->PixelAt(x, y); }

    std::unique_ptr<platform::RenderTarget> target_;
    std::optional<platform::Renderer> renderer_;
};

}  // namespace test
