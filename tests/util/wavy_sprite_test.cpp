// The wavy sprite: its grid at every size (and at sizes it must not take), the grid's proportions
// from the texture, settings applied and the grid rebuilt only in frames where a setting changed,
// the material it replaces, the waves its shader makes, and the sprite drawn.
#define GW_DEFINE_ALLOCATION_COUNTER

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "param_names.h"
#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "util/wavy_sprite.h"
#include "util/wavy_sprite_shader.h"
#include "world_test.h"

namespace {

using platform::Engine;
using platform::Material;
using platform::Mesh;
using platform::SceneObject;
using platform::Vector3;

// Loads pictures and materials from the tests' own content folder. TearDown runs before the base
// destructor resets the world, so the resources are cleared while the test's objects still exist.
class Wavy : public test::WorldTest {
  protected:
    void SetUp() override { platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/util/content"); }
    void TearDown() override { platform::Resources::Clear(); }

    // The division counts are set while the object is still detached, so the grid built when the
    // scene adopts it already has the requested size. Settings a test changes on the returned
    // component afterwards are picked up by the next frame.
    static WavySprite& Make(int divisionsX = 10, int divisionsY = 10) {
        auto object = SceneObject::CreateDetached("Flag");
        auto& wavy = object->AddComponent<WavySprite>();
        wavy.divisionsX = divisionsX;
        wavy.divisionsY = divisionsY;
        SceneObject::Adopt(std::move(object), Engine::Get().Scenes().ActiveScene());
        return wavy;
    }
    static platform::Sprite* Picture(const char* name) {
        return platform::Resources::Load<platform::Sprite>(std::string("Wavy/") + name);
    }
};

struct GridCase {
    const char* name;
    int divisionsX;
    int divisionsY;
    // (divisionsX + 2) * (divisionsY + 2), because the two outer edges come on top of the
    // divisions: 3 and 0 give 5 * 2 = 10.
    size_t vertices;
    // Six entries for each vertex, which is more than the quads need: 10 vertices give 60.
    size_t entries;  // of the triangle array
    // Six entries for each of the (divisionsX + 1) * (divisionsY + 1) quads: 3 and 0 give 4 * 1 *
    // 6 = 24, leaving 36 of the 60 entries at 0.
    size_t used;     // entries that name a quad's corners
};

class GridSizes : public Wavy, public ::testing::WithParamInterface<GridCase> {};

// No frame is run here, so everything checked comes from the build done when the object joins the
// scene.
TEST_P(GridSizes, HaveTheirVerticesQuadsAndTriangleArrayStandingOnTheObject) {
    const GridCase c = GetParam();
    WavySprite& wavy = Make(c.divisionsX, c.divisionsY);
    const Mesh* mesh = wavy.mesh.Get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(wavy.GetSceneObject().GetComponent<platform::MeshHolder>()->mesh.Get(), mesh);
    EXPECT_EQ(mesh->Name(), "WavySpriteMesh");
    ASSERT_EQ(mesh->vertices.size(), c.vertices);
    ASSERT_EQ(mesh->uvs.size(), c.vertices);
    EXPECT_TRUE(mesh->colors.empty());
    ASSERT_EQ(mesh->triangles.size(), c.entries);
    EXPECT_TRUE(mesh->Fault().empty()) << mesh->Fault();

    // Every quad has two triangles of area; the entries past them are all 0.
    for (size_t i = 0; i < c.used; i += 3) {
        const Vector3 a = mesh->vertices[mesh->triangles[i]];
        const Vector3 b = mesh->vertices[mesh->triangles[i + 1]];
        const Vector3 d = mesh->vertices[mesh->triangles[i + 2]];
        // The length of the cross product is twice the triangle's area, so 0 would mean repeated
        // or collinear corners. A length has no sign, so this says nothing about which way the
        // triangle faces.
        EXPECT_GT(Vector3::Cross(b - a, d - a).Length(), 0.0f) << "triangle " << i / 3;
    }
    // Three equal indices make a triangle without area, so the spare entries add nothing to the
    // picture.
    for (size_t i = c.used; i < c.entries; ++i)
        ASSERT_EQ(mesh->triangles[i], 0) << i;

    // Centred across the object, standing on it, one unit a side without a texture.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const Vector3& v : mesh->vertices) {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && v.z == 0.0f);
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        bottom = std::min(bottom, v.y);
        top = std::max(top, v.y);
    }
    EXPECT_FLOAT_EQ(left, -0.5f);
    EXPECT_FLOAT_EQ(right, 0.5f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);
    EXPECT_FLOAT_EQ(top, 1.0f);
    // Fixes the vertex order at both ends: the first vertex is the bottom left corner of the
    // picture and the last the top right. The proportions test relies on this when it reads the
    // grid's size from the last vertex.
    EXPECT_EQ(mesh->uvs.front(), (platform::Vector2{0, 0}));
    EXPECT_EQ(mesh->uvs.back(), (platform::Vector2{1, 1}));
}

// Counts are clamped to 0 through 30 before the grid is built. 45 by 30 is therefore built as 30
// by 30, with 32 * 32 = 1024 vertices, 1024 * 6 = 6144 entries and 31 * 31 * 6 = 5766 of them
// used. The names contain spaces, which gtest does not accept in test names, hence the conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSizes,
    ::testing::Values(GridCase{"defaults", 10, 10, 144, 864, 726}, GridCase{"no divisions", 0, 0, 4, 24, 6},
                      GridCase{"columns only", 3, 0, 10, 60, 24},
                      GridCase{"negative counts as none", -4, -1, 4, 24, 6},
                      GridCase{"past the largest counts as it", 45, 30, 1024, 6144, 5766}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// Both sides are divided by the longer one, so a picture twice as wide as it is high gives 1 by
// 0.5. Without a texture the grid is a unit square.
TEST_F(Wavy, TheGridTakesTheTexturesProportionsWithItsLongerSideOneUnit) {
    const struct {
        const char* picture;
        float width;
        float height;
    } cases[] = {{"Wide", 1.0f, 0.5f}, {"Tall", 0.5f, 1.0f}, {nullptr, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        WavySprite& wavy = Make();
        // The texture arrives after the first build, so the new proportions appear only once the
        // frame below has run.
        wavy.texture = c.picture != nullptr ? Picture(c.picture) : nullptr;
        Engine::Get().RunFrame();
        EXPECT_FLOAT_EQ(wavy.meshWidth, c.width) << (c.picture ? c.picture : "none");
        EXPECT_FLOAT_EQ(wavy.meshHeight, c.height) << (c.picture ? c.picture : "none");
        // The last vertex is the top right corner. The grid is centred across the object, so its x
        // is half the width, while its y is the full height because the grid stands on the object.
        EXPECT_FLOAT_EQ(wavy.mesh->vertices.back().x, c.width / 2);
        EXPECT_FLOAT_EQ(wavy.mesh->vertices.back().y, c.height);
        EXPECT_EQ(wavy.mat->GetTexture("_MainTex"), wavy.texture.Get());
    }
}

TEST_F(Wavy, SettingsReachTheMaterialAndTheGridIsRebuiltOnlyInFramesWhereOneChanged) {
    WavySprite& wavy = Make();
    wavy.texture = Picture("Wide");
    wavy.tint = {1, 0.5f, 0.25f, 1};
    wavy.staticSide = WavySprite::objSides::Left;
    wavy.waveDirection = WavySprite::waveDirections::Horizontal;
    Engine::Get().RunFrame();
    Material* material = wavy.mat.Get();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shader, "Custom/WavySprite");
    EXPECT_EQ(material->Name(), "WavySpriteMaterial");
    EXPECT_EQ(wavy.GetSceneObject().GetComponent<platform::MeshRenderer>()->sharedMaterial.Get(), material);
    EXPECT_EQ(material->GetFloat("_WaveDirection", -1), 1.0f);
    // The material has its own numbering of sides: Left is sent as 4, while in authored data 4
    // means None. Changing either numbering must not disturb the other.
    EXPECT_EQ(material->GetFloat("_StaticSide", -1), 4.0f);
    // The test leaves frequency, force and speed alone, so these three lines pin the component's
    // defaults: 10, 0.03 and 1.
    EXPECT_EQ(material->GetFloat("_WaveFrequency"), 10.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_WaveForce"), 0.03f);
    EXPECT_EQ(material->GetFloat("_WaveSpeed"), 1.0f);
    EXPECT_EQ(material->color, wavy.tint);
    // Texture, tint, side and direction all changed before the frame, yet together they cost one
    // rebuild.
    const uint64_t built = wavy.RebuildCount();
    EXPECT_EQ(built, 2u) << "once on enable, once for the frame's changes";

    // The count is taken after the frame that applied the changes, so only the 200 idle frames are
    // measured.
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(200);
    EXPECT_EQ(wavy.RebuildCount(), built) << "unchanged frames rebuild nothing";
    EXPECT_EQ(testing_support::Allocations() - before, 0) << "and allocate nothing";

    // Only the speed changes: the three wave values are set again, the picture is left alone.
    material->SetTexture("_MainTex", Picture("Tall"));
    // The picture and force written straight to the material act as markers. After the frame the
    // force is back at 0.03, which shows that the wave values are written as a group, while the
    // picture set by hand is still there.
    material->SetFloat("_WaveForce", 0.5f);
    wavy.waveSpeed = 4.0f;
    Engine::Get().RunFrame();
    // The speed does not alter the grid's shape, but any changed setting counts as a reason to
    // rebuild.
    EXPECT_EQ(wavy.RebuildCount(), built + 1);
    EXPECT_EQ(material->GetFloat("_WaveSpeed"), 4.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_WaveForce"), 0.03f);
    EXPECT_EQ(material->GetTexture("_MainTex"), Picture("Tall"));

    // A value that is not a number is one change, not one in every frame.
    wavy.waveForce = std::nanf("");
    // NaN never equals itself, so a plain comparison with the last applied value would report a
    // change in each of the 30 frames. Both settings turn NaN before the same frame, so one
    // rebuild is expected in total.
    wavy.tint.a = std::nanf("");
    Engine::Get().RunFrames(30);
    EXPECT_EQ(wavy.RebuildCount(), built + 2);

    // Sorting follows the renderer's own until changed here.
    wavy.orderInLayer = 7;
    Engine::Get().RunFrame();
    EXPECT_EQ(wavy.GetSceneObject().GetComponent<platform::MeshRenderer>()->sortingOrder, 7);
    EXPECT_EQ(wavy.RebuildCount(), built + 3);
}

// Covers both origins of a replaced material, and both starting points for the mesh holder: the
// curtain already has one, the flag does not.
TEST_F(Wavy, EnablingReplacesTheRenderersMaterialDestroyingOnlyOneMadeInMemory) {
    auto madeInMemory = std::make_unique<Material>();
    auto object = SceneObject::CreateDetached("Curtain");
    object->AddComponent<platform::MeshHolder>();
    object->AddComponent<platform::MeshRenderer>().sharedMaterial = madeInMemory.get();
    object->AddComponent<WavySprite>();
    SceneObject& curtain = SceneObject::Adopt(std::move(object), Engine::Get().Scenes().ActiveScene());
    // No frame has run since the object was adopted, so the old material must have been destroyed
    // during enabling itself, not at the end of a frame.
    const platform::Ref<Material> old(madeInMemory.get());
    EXPECT_TRUE(old.IsNull()) << "destroyed at once";
    EXPECT_EQ(curtain.GetComponent<platform::MeshRenderer>()->sharedMaterial.Get(),
              curtain.GetComponent<WavySprite>()->mat.Get());

    Material* shared = platform::Resources::Load<Material>("Wavy/Shared");
    ASSERT_NE(shared, nullptr);
    auto other = SceneObject::CreateDetached("Flag");
    other->AddComponent<platform::MeshRenderer>().sharedMaterial = shared;
    auto& wavy = other->AddComponent<WavySprite>();
    SceneObject::Adopt(std::move(other), Engine::Get().Scenes().ActiveScene());
    // Loading the same name again must return the same pointer, which shows that the shared
    // material was not destroyed when the renderer let go of it.
    EXPECT_EQ(platform::Resources::Load<Material>("Wavy/Shared"), shared) << "a loaded material lives on";
    EXPECT_EQ(wavy.GetSceneObject().GetComponent<platform::MeshRenderer>()->sharedMaterial.Get(),
              wavy.mat.Get());
    EXPECT_NE(wavy.GetSceneObject().GetComponent<platform::MeshHolder>(), nullptr) << "added when missing";
}

TEST_F(Wavy, TheShaderMovesVerticesByTheirDistanceFromTheStillEdgeAndNeverPastTheForce) {
    ASSERT_NE(platform::Shader::Find("Custom/WavySprite"), nullptr);
    WavySprite& wavy = Make(6, 6);
    wavy.staticSide = WavySprite::objSides::Bottom;
    wavy.waveForce = 0.2f;
    wavy.tint = {0.5f, 1, 1, 0.5f};
    Engine::Get().RunFrame();
    const Mesh& mesh = *wavy.mesh.Get();
    std::vector<platform::ShadedVertex> out(mesh.vertices.size());
    // Calls the shader program directly, without a renderer, so the test chooses the time. The
    // material is read anew on each call, so values set on it between calls take effect.
    const auto shade = [&](float time) {
        const platform::ShaderInput input{*wavy.mat.Get(), time, mesh.vertices, mesh.uvs, mesh.colors};
        WavyShader::Program(input, out);
    };

    bool moved = false;
    // Several moments are tried because a wave passes through zero, and a single moment could show
    // little movement.
    for (const float time : {0.0f, 0.7f, 3.1f}) {
        shade(time);
        for (size_t i = 0; i < out.size(); ++i) {
            const float dx = out[i].position.x - mesh.vertices[i].x;
            EXPECT_EQ(out[i].position.y, mesh.vertices[i].y) << "a vertical wave sways sideways";
            // With the bottom held still, a vertex's freedom equals its uv height: 0 at the bottom
            // and 1 at the top. Halfway up, a force of 0.2 allows at most 0.1 either way. The
            // small extra term absorbs rounding.
            EXPECT_LE(std::abs(dx), 0.2f * mesh.uvs[i].y + 1e-6f)
                << "no farther than the force times the freedom";
            if (mesh.uvs[i].y == 0.0f) {
                EXPECT_EQ(dx, 0.0f) << "the bottom edge holds still";
            }
            // Without this, a shader that moved nothing would satisfy all the limits above.
            moved = moved || std::abs(dx) > 0.01f;
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(out[0].color, wavy.tint) << "white vertices times the tint";

    // Settings that are not numbers count as 0: a still, finite grid.
    wavy.mat->SetFloat("_WaveFrequency", std::nanf(""));
    // Written to the material after the last frame, so the component does not overwrite it before
    // the shader runs. The force is still 0.2, so the stillness has to come from the frequency and
    // speed counting as 0.
    wavy.mat->SetFloat("_WaveSpeed", INFINITY);
    shade(2.0f);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].position, mesh.vertices[i]) << i;
}

TEST_F(Wavy, IsDrawnTintedOnItsGridAndLeavesNothingBehindWhenDestroyed) {
    std::string error;
    auto target = platform::RenderTarget::CreateOffscreen(200, 200, error);
    ASSERT_NE(target, nullptr) << error;
    // The renderer draws into the target by reference, so the target is declared first and
    // outlives it.
    platform::Renderer renderer(*target);
    renderer.Install();
    SceneObject& eye = SceneObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<platform::Camera>();
    camera.projection = platform::Camera::Projection::Orthographic;
    // The size is half the visible height, so 2 units fill the 200 pixels.
    camera.orthographicSize = 1.0f;  // 100 pixels per unit
    camera.backgroundColor = {0, 0, 0, 1};
    platform::Camera::SetScreenSize(200, 200);

    WavySprite& wavy = Make();
    wavy.tint = {1, 0, 0, 1};
    // Without waves the grid's edges stay straight, so the pixels probed below lie clearly inside
    // or outside it.
    wavy.waveForce = 0.0f;
    Engine::Get().RunFrames(2);
    // The grid stands on the origin (pixel row 100) and reaches one unit up, half a unit each way.
    EXPECT_EQ(target->PixelAt(100, 50), (platform::Pixel{255, 0, 0, 255}));
    // Row 150 is half a unit below the origin, under the grid's bottom edge.
    EXPECT_EQ(target->PixelAt(100, 150), (platform::Pixel{0, 0, 0, 255}));
    // Column 30 is 0.7 units left of the centre, past the grid's left edge at column 50.
    EXPECT_EQ(target->PixelAt(30, 50), (platform::Pixel{0, 0, 0, 255}));

    // Copied before the component is destroyed, because wavy must not be used afterwards.
    const platform::Ref<Mesh> mesh = wavy.mesh;
    const platform::Ref<Material> material = wavy.mat;
    platform::Destroy(&wavy);
    // Lets the destruction take effect and the picture be drawn again, so the pixel that was red
    // shows the background.
    Engine::Get().RunFrames(2);
    EXPECT_TRUE(mesh.IsNull() && material.IsNull()) << "what it made went with it";
    EXPECT_EQ(target->PixelAt(100, 50), (platform::Pixel{0, 0, 0, 255}));
}

// Authored data is stricter than code: 31 divisions are refused here, while a count of 45 set from
// code is clamped to 30.
TEST_F(Wavy, AuthoredValuesOutsideTheirRangesAreRefusedNamingTheField) {
    const struct {
        const char* fields;
        const char* line;
    } cases[] = {
        {R"({"divisionsX": 31})",
         "Flag.prefab: Flag/[WavySprite].divisionsX: expected a whole number from 0 to 30"},
        {R"({"divisionsY": -1})",
         "Flag.prefab: Flag/[WavySprite].divisionsY: expected a whole number from 0 to 30"},
        {R"({"waveDirection": 2})",
         "Flag.prefab: Flag/[WavySprite].waveDirection: expected Vertical (0) or Horizontal"},
        {R"({"staticSide": 5})",
         "Flag.prefab: Flag/[WavySprite].staticSide: expected a side from Top (0) to None (4)"},
        {R"({"waveFrequency": -11})",
         "Flag.prefab: Flag/[WavySprite].waveFrequency: expected a frequency from -10"},
        {R"({"waveForce": 1.5})", "Flag.prefab: Flag/[WavySprite].waveForce: expected a force from 0 to 1"},
        {R"({"waveSpeed": -1})", "Flag.prefab: Flag/[WavySprite].waveSpeed: expected a speed from 0 to 10"},
    };
    for (const auto& c : cases) {
        nlohmann::json node;
        std::string error;
        ASSERT_TRUE(platform::ParseAuthoredJson(
            std::string(R"({"name": "Flag", "components": [{"type": "WavySprite", "fields": )") + c.fields +
                "}]}",
            node, error))
            << error;
        platform::FaultList faults("Flag.prefab");
        platform::AuthoredReader reader(faults, true);
        auto root = reader.BuildRoot(node);
        // Comes before the faults are counted, so any found while resolving are included in the
        // exactly one expected.
        reader.ResolvePending();
        ASSERT_EQ(faults.Lines().size(), 1u) << c.fields;
        // Only the start is compared, so the expected text may stop early, as the frequency case
        // does before the upper end of its range.
        EXPECT_TRUE(faults.Lines().front().starts_with(c.line)) << faults.Lines().front();
    }
}

}  // namespace
