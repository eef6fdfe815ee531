// Meshes drawn headless: where their vertices land, with their material's texture and colour, in
// one sort with sprites, moved by a shader over time, the faults that show a placeholder, and
// frames that allocate nothing.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "render_fixture.h"

namespace {

using platform::Camera;
using platform::Engine;
using platform::Material;
using platform::Mesh;
using platform::MeshRenderer;
using platform::Pixel;

// Moves every vertex right by "_Speed" units per second of game time.
void Slide(const platform::ShaderInput& input, std::span<platform::ShadedVertex> out) {
    platform::Shader::Plain().Program()(input, out);
    const float shift = input.time * input.material.GetFloat("_Speed");
    for (platform::ShadedVertex& v : out)
        v.position.x += shift;
}

void Throws(const platform::ShaderInput&, std::span<platform::ShadedVertex>) {
    throw std::runtime_error("no waves today");
}

const bool kShadersRegistered =
    platform::Shader::Register("Tests/Slide", &Slide) && platform::Shader::Register("Tests/Throws", &Throws);

class MeshDrawing : public test::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(kShadersRegistered);
    }

    // A square of side 2 * half around the origin, its texture upright on it.
    Mesh& MakeQuad(float half = 1.0f) {
        auto& mesh = *meshes_.emplace_back(std::make_unique<Mesh>());
        mesh.vertices = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh.triangles = {0, 1, 2, 0, 2, 3};
        return mesh;
    }
    Material& MakeMaterial(const char* shader = "Builtin/Plain") {
        return *materials_.emplace_back(std::make_unique<Material>(shader));
    }
    static MeshRenderer& Place(Mesh& mesh, Material& material, platform::Vector3 position, int order = 0) {
        platform::SceneObject& object = platform::SceneObject::Create("Mesh");
        object.GetTransform().SetPosition(position);
        object.AddComponent<platform::MeshHolder>().mesh = &mesh;
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.sharedMaterial = &material;
        renderer.sortingOrder = order;
        return renderer;
    }

    // Under the orthographic camera of these tests, 18 pixels per unit: world (0, 0) is pixel (160, 90).
    Pixel WorldAt(float x, float y) const {
        return At(static_cast<int>(160 + x * 18), static_cast<int>(90 - y * 18));
    }
    Camera& Orthographic() {
        Camera& camera = MakeCamera({0, 0, -10}, Camera::Projection::Orthographic);
        camera.backgroundColor = {0, 0, 0, 1};
        return camera;
    }

    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::vector<std::unique_ptr<Material>> materials_;
};

constexpr Pixel kBlack{0, 0, 0, 255};

TEST_F(MeshDrawing, LandsWhereItsVerticesSayWithTheMaterialsTextureAndColour) {
    Orthographic();
    Material& textured = MakeMaterial();
    textured.SetTexture("_MainTex", platform::Resources::Load<platform::Sprite>("Shapes/Square"));
    textured.SetColor("_Color", {0.5f, 1, 1, 1});
    Place(MakeQuad(2), textured, {2, 1, 0});
    // Untextured: the vertices' own colours times the material's.
    Mesh& coloured = MakeQuad();
    coloured.colors.assign(4, platform::Color{0, 0, 1, 1});
    Material& plain = MakeMaterial();
    plain.color = {1, 1, 0.5f, 1};
    Place(coloured, plain, {-5, -2, 0});
    Engine::Get().RunFrame();

    // The square image is red with a pale band across its upper part (rows 8 to 28 of 64).
    const Pixel band = WorldAt(2, 2.5f);
    EXPECT_NEAR(band.r, 128, 3);
    EXPECT_NEAR(band.g, 208, 3);
    const Pixel red = WorldAt(2, 0);
    EXPECT_NEAR(red.r, 108, 3);
    EXPECT_NEAR(red.g, 58, 3);
    // Its edges: two units each way from (2, 1).
    EXPECT_NE(WorldAt(0.1f, 1), kBlack);
    EXPECT_EQ(WorldAt(-0.1f, 1), kBlack);
    EXPECT_NE(WorldAt(2, -0.9f), kBlack);
    EXPECT_EQ(WorldAt(2, -1.1f), kBlack);

    EXPECT_EQ(WorldAt(-5, -2), (Pixel{0, 0, 128, 255}));
    EXPECT_EQ(WorldAt(-6.2f, -2), kBlack);
}

// A square sprite under the mesh, a circle sprite over it: the pixels show the order.
TEST_F(MeshDrawing, SitsBetweenTwoSpritesInTheirOneSort) {
    Orthographic();
    MakeSprite("Square", {0, 0, 0}, 0, 0);  // covers -2..2 both ways
    MakeSprite("Circle", {2, 0, 0}, 0, 2);  // radius 1.875 around (2, 0)
    Mesh& quad = MakeQuad();
    quad.colors.assign(4, platform::Color{0, 0, 1, 1});
    MeshRenderer& mesh = Place(quad, MakeMaterial(), {1, 0, 0}, 1);  // covers 0..2, -1..1

    const Pixel blue{0, 0, 255, 255};
    const struct {
        int meshOrder;
        Pixel squareAndMesh;  // at (0.1, -0.5), below the pale band of the square
        Pixel all;            // at (1.5, 0)
    } cases[] = {
        {1, blue, {58, 176, 74, 255}},                 // between: over the square, under the circle
        {3, blue, blue},                               // over both
        {-1, {216, 58, 58, 255}, {58, 176, 74, 255}},  // under both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meshOrder);
        mesh.sortingOrder = c.meshOrder;
        Engine::Get().RunFrame();
        EXPECT_EQ(WorldAt(0.1f, -0.5f), c.squareAndMesh);
        EXPECT_EQ(WorldAt(1.5f, 0), c.all);
        EXPECT_EQ(WorldAt(-1, 0), (Pixel{216, 58, 58, 255}));  // the square alone
    }
}

TEST_F(MeshDrawing, AShaderMovesTheVerticesByTheGameClock) {
    Orthographic();
    Material& material = MakeMaterial("Tests/Slide");
    material.SetFloat("_Speed", 60.0f);  // one unit per frame of 1/60 s
    Mesh& quad = MakeQuad();
    quad.colors.assign(4, platform::Color{1, 1, 1, 1});
    Place(quad, material, {0, 0, 0});

    Engine::Get().RunFrame();  // time 0: covers -1..1
    EXPECT_NE(WorldAt(-0.5f, 0), kBlack);
    EXPECT_EQ(WorldAt(1.5f, 0), kBlack);
    Engine::Get().RunFrame();  // one step later: covers 0..2
    EXPECT_EQ(WorldAt(-0.5f, 0), kBlack);
    EXPECT_NE(WorldAt(1.5f, 0), kBlack);
}

// Two triangles side by side whose shared edge is upright and a side of each, as cells of a floor
// seen from straight ahead meet under the camera: both are drawn whole (the software renderer once
// took such a pair for the halves of an upright rectangle and drew that instead).
TEST_F(MeshDrawing, TrianglesSharingAnUprightSideAreDrawnAsTheyAre) {
    Orthographic();
    Mesh& pair = *meshes_.emplace_back(std::make_unique<Mesh>());
    pair.vertices = {{0, -2, 0}, {-2, 2, 0}, {0, 2, 0}, {4, -2, 0}};
    pair.colors.assign(4, platform::Color{1, 1, 1, 1});
    pair.triangles = {0, 1, 2, 0, 2, 3};
    Place(pair, MakeMaterial(), {0, 0, 0});
    Engine::Get().RunFrame();

    int covered = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            covered += At(x, y) == kBlack ? 0 : 1;
    }
    EXPECT_NEAR(covered, 12 * 18 * 18, 100);   // 4 + 8 square units
    EXPECT_EQ(WorldAt(-1.5f, -1.5f), kBlack);  // outside both, inside their bounding box
    EXPECT_EQ(WorldAt(3, 1.5f), kBlack);
}

// A perspective camera draws a mesh as it draws a sprite, and leaves out one reaching behind it.
TEST_F(MeshDrawing, PerspectiveShrinksWithDistanceAndLeavesOutAMeshReachingBehindTheCamera) {
    MakeCamera({0, 0, -10}, Camera::Projection::Perspective).backgroundColor = {0, 0, 0, 1};
    Mesh& quad = MakeQuad();
    quad.colors.assign(4, platform::Color{1, 1, 1, 1});
    MeshRenderer& renderer = Place(quad, MakeMaterial(), {0, 0, 0});
    const auto covered = [&] {
        int n = 0;
        for (int x = 0; x < kWidth; ++x)
            n += At(x, kHeight / 2) == kBlack ? 0 : 1;
        return n;
    };

    Engine::Get().RunFrame();
    EXPECT_NEAR(covered(), 31, 2);  // two units at ten units' distance under a 60-degree opening
    renderer.GetTransform().SetPosition({0, 0, 10});
    Engine::Get().RunFrame();
    EXPECT_NEAR(covered(), 16, 2);

    renderer.GetTransform().SetPosition({0, 0, 0});
    quad.vertices[0].z = -15;  // one corner behind the camera
    Engine::Get().RunFrame();
    EXPECT_EQ(covered(), 0);
}

// Faults seen on screen: said once, the frame goes on.
TEST_F(MeshDrawing, AnUnknownOrThrowingShaderIsSaidOnceAndDrawnAsThePlaceholder) {
    Orthographic();
    const struct {
        const char* shader;
        std::vector<const char*> said;
    } cases[] = {
        {"Custom/Nowhere", {"'Custom/Nowhere'", "not registered", "placeholder"}},
        {"Tests/Throws", {"'Tests/Throws'", "MeshRenderer", "'Flag'", "no waves today"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shader);
        const platform::log::Capture log;
        Material& material = MakeMaterial(c.shader);
        material.SetTexture("_MainTex", platform::Resources::Load<platform::Sprite>("Shapes/Circle"));
        MeshRenderer& renderer = Place(MakeQuad(2), material, {0, 0, 0});
        renderer.GetSceneObject().SetName("Flag");
        Engine::Get().RunFrames(3);

        ASSERT_EQ(log.Lines().size(), 1u);
        for (const char* part : c.said)
            EXPECT_TRUE(log.Contains(part)) << part << " in " << log.Lines().front();
        // The 64-pixel checker of 8-pixel squares over 72 screen pixels.
        int magenta = 0;
        int white = 0;
        for (int y = 56; y < 124; ++y) {
            for (int x = 126; x < 194; ++x) {
                magenta += At(x, y) == Pixel{255, 0, 255, 255} ? 1 : 0;
                white += At(x, y) == Pixel{255, 255, 255, 255} ? 1 : 0;
            }
        }
        EXPECT_GT(magenta, 1500);
        EXPECT_GT(white, 1500);
        platform::Destroy(&renderer.GetSceneObject());
        Engine::Get().RunFrame();
    }
}

TEST_F(MeshDrawing, AMeshThatBreaksItsRulesIsSaidOnceAndNotDrawn) {
    Orthographic();
    const struct {
        const char* fault;
        void (*spoil)(Mesh&);
    } cases[] = {
        {"a triangle names a vertex the mesh lacks", [](Mesh& m) { m.triangles[4] = 4; }},
        {"a triangle names a vertex the mesh lacks", [](Mesh& m) { m.triangles[0] = -1; }},
        {"not a multiple of three", [](Mesh& m) { m.triangles.pop_back(); }},
        {"texture coordinates are not one per vertex", [](Mesh& m) { m.uvs.pop_back(); }},
        {"colours are not one per vertex", [](Mesh& m) { m.colors.push_back({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const platform::log::Capture log;
        Mesh& quad = MakeQuad(2);
        quad.SetName("Sail");
        c.spoil(quad);
        MeshRenderer& renderer = Place(quad, MakeMaterial(), {0, 0, 0});
        Engine::Get().RunFrames(3);

        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("'Sail'"));
        EXPECT_TRUE(log.Contains(c.fault)) << log.Lines().front();
        EXPECT_EQ(WorldAt(0, 0), kBlack);
        platform::Destroy(&renderer.GetSceneObject());
        Engine::Get().RunFrame();
    }
}

TEST_F(MeshDrawing, AFrameLikeTheOnesBeforeAllocatesNothing) {
    Orthographic();
    Camera& inset = MakeCamera({0, 0, -10}, Camera::Projection::Perspective);
    inset.rect = {0.6f, 0.6f, 0.4f, 0.4f};
    inset.depth = 1;
    Material& sliding = MakeMaterial("Tests/Slide");
    sliding.SetFloat("_Speed", 0.5f);
    sliding.mainTexture = platform::Resources::Load<platform::Sprite>("Shapes/Triangle");
    Material& missing = MakeMaterial("Custom/Nowhere");
    const platform::log::Capture log;  // the unknown shader's one line
    for (int i = 0; i < 30; ++i) {
        const platform::Vector3 at{static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, 0};
        Place(MakeQuad(0.4f), i % 5 == 0 ? missing : sliding, at, i % 3);
        MakeSprite("Circle", at, i % 2, -i);
    }
    Engine::Get().RunFrames(3);

    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(10);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

}  // namespace
