// Particles drawn through a camera: each a quad of the system's sprite where the particle is,
// tinted, in the one sort with the other drawables.

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "particles_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace {

using platform::ParticleSystem;
using platform::Pixel;

class ParticleDrawing : public test::ParticlesTest {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;  // 18 pixels per unit under an orthographic size of 5
    static constexpr Pixel kBackground{0, 0, 0, 255};
    static constexpr Pixel kRed{255, 0, 0, 255};

    void SetUp() override {
        std::string error;
        target_ = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
        ASSERT_NE(target_, nullptr) << error;
        renderer_.emplace(*target_);
        renderer_->Install();
        platform::SceneObject& eye = platform::SceneObject::Create("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        auto& camera = eye.AddComponent<platform::Camera>();
        camera.projection = platform::Camera::Projection::Orthographic;
        camera.backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override { renderer_.reset(); }

    // A burst of 12 red quads, 9 pixels wide, flying out from the middle at 2 units per second.
    ParticleSystem& MakeBurst() {
        return MakeSystem("Burst", [](ParticleSystem& s) {
            s.startSpeed = {2.0f, 2.0f};
            s.bursts = {{0.0f, 12}};
            s.startColor = {1, 0, 0, 1};
            s.sprite = platform::Resources::Load<platform::Sprite>("Sprites/Dot");
        });
    }

    std::unique_ptr<platform::RenderTarget> target_;
    std::optional<platform::Renderer> renderer_;
};

TEST_F(ParticleDrawing, ABurstIsDrawnAsARingOfTintedQuads) {
    ParticleSystem& burst = MakeBurst();
    burst.Play();
    Frames(16);  // 15 steps out: 1.875 units, 33.75 pixels from the middle

    int red = 0;
    int misplaced = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Pixel pixel = target_->PixelAt(x, y);
            if (pixel == kBackground) continue;
            red += pixel == kRed ? 1 : 0;
            // A quad's corner lies at most 6.4 pixels from its centre.
            const double distance = std::hypot(x + 0.5 - kWidth / 2.0, y + 0.5 - kHeight / 2.0);
            misplaced += distance < 33.75 - 7.5 || distance > 33.75 + 7.5 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 300);  // 12 quads of 81 pixels, some overlapping
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(target_->PixelAt(kWidth / 2, kHeight / 2), kBackground);

    burst.Clear();
    Frames(1);
    EXPECT_EQ(target_->PixelAt(kWidth / 2 + 34, kHeight / 2), kBackground);
}

TEST_F(ParticleDrawing, ParticlesTakeTheirPlaceInTheSortWithSprites) {
    ParticleSystem& burst = MakeBurst();
    // A white square of 8 units over the whole ring.
    auto& square = platform::SceneObject::Create("Square").AddComponent<platform::SpriteRenderer>();
    square.sprite = burst.sprite;
    square.pixelsPerUnit = 2.0f;
    burst.Play();
    for (const int order : {1, -1}) {
        SCOPED_TRACE("square's order " + std::to_string(order));
        square.sortingOrder = order;
        Frames(8);
        int red = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                red += target_->PixelAt(x, y) == kRed ? 1 : 0;
        }
        if (order > 0) {
            EXPECT_EQ(red, 0);
        } else {
            EXPECT_GT(red, 300);
        }
    }
}

}  // namespace
