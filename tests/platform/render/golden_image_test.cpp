// The golden scene: three shapes in two layers and several orders, one tinted and mirrored, one
// turned, and a mesh with a colour at each corner, under an orthographic camera with a background
// colour, compared with a committed picture (golden_image.h says how to write it anew).

#include <filesystem>

#include "golden_image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "render_fixture.h"

namespace {

using platform::Camera;

const std::filesystem::path kGolden = GLOAMWARD_TESTS_DIR "/platform/render/golden/layered_shapes.png";
constexpr int kTolerance = 8;  // per channel: room for rounding in the rasteriser, none for a shape

class GoldenImage : public test::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Camera& camera = MakeCamera({0, 0, -10}, Camera::Projection::Orthographic);
        camera.backgroundColor = {0.1f, 0.15f, 0.3f, 1.0f};
        MakeSprite("Square", {-2.5f, 0, 0}, 0, 0);
        circle_ = &MakeSprite("Circle", {-0.5f, 0, 0}, 0, 1).GetTransform();
        MakeSprite("Triangle", {1.5f, 1, 0}, 1, -5);  // a higher layer wins over a higher order
        auto& mirrored = MakeSprite("Triangle", {5, -2, 0}, 0, 0);
        mirrored.flipX = true;
        mirrored.color = {0.4f, 1.0f, 1.0f, 1.0f};
        // Turned: drawn as triangles rather than as an upright image.
        MakeSprite("Square", {-6, 2.5f, 0}).GetTransform().SetEulerAngles({0, 0, 30});
        // Untextured, its corner colours blended across it.
        quad_.vertices = {{-1.2f, -1.2f, 0}, {1.2f, -1.2f, 0}, {1.2f, 1.2f, 0}, {-1.2f, 1.2f, 0}};
        quad_.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
        quad_.triangles = {0, 1, 2, 0, 2, 3};
        platform::SceneObject& mesh = platform::SceneObject::Create("Mesh");
        mesh.GetTransform().SetPosition({-6.5f, -3, 0});
        mesh.AddComponent<platform::MeshHolder>().mesh = &quad_;
        mesh.AddComponent<platform::MeshRenderer>().sharedMaterial = &material_;
    }

    test::GoldenComparison CompareWithGolden() const {
        return test::CompareWithGolden(*target_, kGolden, kTolerance);
    }

    platform::Transform* circle_ = nullptr;
    platform::Mesh quad_;
    platform::Material material_;
};

TEST_F(GoldenImage, MatchesTheCommittedPicture) {
    platform::Engine::Get().RunFrame();
    test::UpdateGoldenIfAsked(*target_, kGolden);
    const test::GoldenComparison result = CompareWithGolden();
    EXPECT_EQ(result.pixelsOff, 0) << "drawn: " << result.drawn;
}

TEST_F(GoldenImage, AMovedSpriteIsCaught) {
    circle_->SetPosition({-0.5f, 0.5f, 0});  // 9 pixels up
    platform::Engine::Get().RunFrame();
    EXPECT_GT(CompareWithGolden().pixelsOff, 200);
}

// What the picture shows, pixel by pixel: the background, each shape, and who covers whom.
TEST_F(GoldenImage, LayersOrdersTintAndMirrorAreVisible) {
    platform::Engine::Get().RunFrame();
    // 18 pixels per unit: world (0, 0) is pixel (160, 90).
    const auto colourAt = [&](float wx, float wy) {
        return At(static_cast<int>(160 + wx * 18), static_cast<int>(90 - wy * 18));
    };
    EXPECT_EQ(colourAt(7, 4), (platform::Pixel{26, 38, 77, 255}));  // background
    const platform::Pixel square = colourAt(-3.5f, -1.2f);
    EXPECT_GT(square.r, 200);
    EXPECT_LT(square.g, 80);
    const platform::Pixel circleOverSquare = colourAt(-1.4f, 0);  // the circle's higher order
    EXPECT_GT(circleOverSquare.g, 150);
    EXPECT_LT(circleOverSquare.r, 100);
    const platform::Pixel triangleOverCircle = colourAt(0.2f, 0);  // the triangle's higher layer
    EXPECT_GT(triangleOverCircle.r, 200);
    EXPECT_GT(triangleOverCircle.g, 180);
    EXPECT_LT(triangleOverCircle.b, 100);
    // Mirrored: the right angle is at the bottom right; tinted (red channel cut).
    const platform::Pixel mirroredCorner = colourAt(6.6f, -3.6f);
    EXPECT_LT(mirroredCorner.r, 120);
    EXPECT_GT(mirroredCorner.g, 180);
    EXPECT_EQ(colourAt(3.6f, -1.0f).b, 77);  // the top left of its quad is empty
}

}  // namespace
