// Drawing beyond the golden scene: perspective, broken images, and frames that allocate nothing.

#define GW_DEFINE_ALLOCATION_COUNTER
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "render_fixture.h"

namespace {

using platform::Camera;
using platform::Engine;
using platform::Pixel;

class SpriteDrawing : public test::RenderTest {
  protected:
    // How many pixels of the row differ from the pixel at its left end (the background).
    int CoveredInRow(int y) const {
        // Column 0 must stay clear of sprites: if one reached it, its colour would pass for the
        // background and the count would be wrong.
        const Pixel background = At(0, y);
        int covered = 0;
        for (int x = 0; x < kWidth; ++x)
            covered += At(x, y) == background ? 0 : 1;
        return covered;
    }
};

TEST_F(SpriteDrawing, APerspectiveCameraDrawsAFartherSpriteSmaller) {
    Camera& camera = MakeCamera({0, 0, -10}, Camera::Projection::Perspective);
    camera.backgroundColor = {0, 0, 0, 1};
    platform::SpriteRenderer& sprite = MakeSprite("White", {0, 0, 0});

    Engine::Get().RunFrame();
    // The camera looks along the axis through the sprite's centre, so the middle row crosses the
    // sprite at either distance.
    const int near = CoveredInRow(kHeight / 2);
    sprite.GetTransform().SetPosition({0, 0, 10});  // twice as far from the camera
    Engine::Get().RunFrame();
    const int far = CoveredInRow(kHeight / 2);

    // Two units at ten units' distance under a 60-degree opening: about 31 of 180 pixels.
    EXPECT_NEAR(near, 31, 2);
    // The cast keeps the fraction that integer division would drop. Whole pixels make the ratio
    // inexact: 31 over 16 is 1.94 and 31 over 15 is 2.07, both within the tolerance.
    EXPECT_NEAR(static_cast<double>(near) / far, 2.0, 0.15);

    sprite.GetTransform().SetPosition({0, 0, -20});  // behind the camera: not drawn
    Engine::Get().RunFrame();
    EXPECT_EQ(CoveredInRow(kHeight / 2), 0);
}

TEST_F(SpriteDrawing, ABrokenOrMissingImageIsNamedOnceAndDrawnAsAChecker) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gloamward_render_broken";
    std::filesystem::create_directories(folder);
    const std::filesystem::path notAnImage = folder / "Scribble.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // FromFile reads it.
    std::ofstream(notAnImage) << "not a picture at all";
    const std::filesystem::path gone = folder / "Gone.svg";

    MakeCamera({0, 0, -10}, Camera::Projection::Orthographic).backgroundColor = {0, 0, 0, 1};
    for (const std::filesystem::path& file : {notAnImage, gone}) {
        SCOPED_TRACE(file.string());
        // A new capture for each file, so the count of one line below applies to that file alone.
        const platform::log::Capture log;
        const std::unique_ptr<platform::Sprite> sprite = platform::Sprite::FromFile(file, file.string());
        auto& renderer = platform::SceneObject::Create("Broken").AddComponent<platform::SpriteRenderer>();
        renderer.sprite = sprite.get();
        renderer.pixelsPerUnit = 16.0f;
        // Three frames draw the same broken sprite, so a message repeated per frame would show up
        // as extra lines.
        Engine::Get().RunFrames(3);

        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(sprite->Broken());
        // 64 pixels at 16 per unit, 18 screen pixels per unit: 72 screen pixels around the centre,
        // in squares of 9.
        int magenta = 0;
        int white = 0;
        // These 60 by 60 pixels lie wholly inside the checker, which spans 124 to 196 across and
        // 54 to 126 down. Of the 3600 pixels about half should be of each colour, so 1000 leaves
        // ample room.
        for (int y = 60; y < 120; ++y) {
            for (int x = 130; x < 190; ++x) {
                magenta += At(x, y) == Pixel{255, 0, 255, 255} ? 1 : 0;
                white += At(x, y) == Pixel{255, 255, 255, 255} ? 1 : 0;
            }
        }
        EXPECT_GT(magenta, 1000);
        EXPECT_GT(white, 1000);
        // The renderer was given a pointer to a sprite that this pass of the loop owns, so its
        // object is destroyed and a frame run before the sprite is freed.
        platform::Destroy(&renderer.GetSceneObject());
        Engine::Get().RunFrame();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SpriteDrawing, AFrameLikeTheOnesBeforeAllocatesNothing) {
    MakeCamera({0, 0, -10}, Camera::Projection::Orthographic);
    Camera& inset = MakeCamera({0, 0, -10}, Camera::Projection::Perspective);
    inset.rect = {0.6f, 0.6f, 0.4f, 0.4f};
    inset.depth = 1;
    const char* shapes[] = {"Square", "Circle", "Triangle", "White"};
    for (int i = 0; i < 60; ++i) {
        // Spreads the sprites over ten columns and six rows, three layers and falling orders. For
        // i = 37 this is a Circle at (2, 0) in layer 1 with order -37.
        MakeSprite(shapes[i % 4], {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 3, 0}, i % 3,
                   -i);
    }
    // Lets whatever is built on first use be allocated before counting starts.
    Engine::Get().RunFrames(3);

    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(10);
    // The difference covers all ten frames, so a single allocation in one of them fails the test.
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

}  // namespace
