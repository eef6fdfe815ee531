// Meshes, materials and mesh renderers as authored: a template holding a mesh renderer with a
// material asset over a mesh asset given by its vertex lists, instantiated and drawn, and the
// assets drawing cannot use refused by name.

#include <string>

#include "platform/authoring/object_template.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "render_fixture.h"

namespace {

using platform::Material;
using platform::Mesh;
using platform::Resources;

using AuthoredMesh = test::RenderTest;

TEST_F(AuthoredMesh, ATemplateWithAMeshRendererIsReadCopiedAndDrawn) {
    MakeCamera({0, 0, -10}, platform::Camera::Projection::Orthographic).backgroundColor = {0, 0, 0, 1};
    const auto* banner = Resources::Load<platform::ObjectTemplate>("Prefabs/Banner");
    ASSERT_NE(banner, nullptr);
    platform::SceneObject& copy = banner->Instantiate();
    const auto* renderer = copy.GetComponent<platform::MeshRenderer>();
    const auto* holder = copy.GetComponent<platform::MeshHolder>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(renderer->sortingLayer, 2);
    EXPECT_EQ(renderer->sortingOrder, -1);

    const Mesh* strip = holder->mesh.Get();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->vertices.size(), 6u);
    EXPECT_EQ(strip->uvs[4], (platform::Vector2{0.5f, 1}));
    EXPECT_EQ(strip->triangles.size(), 12u);
    EXPECT_TRUE(strip->colors.empty());

    const Material* material = renderer->sharedMaterial.Get();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shader, "Builtin/Plain");
    EXPECT_EQ(material->GetTexture("_MainTex"), Resources::Load<platform::Sprite>("Shapes/Square"));
    EXPECT_EQ(material->GetTexture("_Mask"), Resources::Load<platform::Sprite>("Shapes/Circle"));
    EXPECT_EQ(material->GetColor("_Color"), (platform::Color{0.5f, 1, 1, 1}));
    EXPECT_EQ(material->GetColor("_Shade"), (platform::Color{1, 0.25f, 1, 1}));
    EXPECT_EQ(material->GetFloat("_WaveSpeed"), 2.0f);
    EXPECT_EQ(material->GetVector("_Direction"), (platform::Vector3{0, 1, 0}));
    EXPECT_EQ(material->GetFloat("_Missing", -1.0f), -1.0f);

    // The strip covers -2..2 by -1..1 around (1, 1), the square image stretched over it, tinted
    // to half its red; 18 pixels per unit around pixel (160, 90).
    platform::Engine::Get().RunFrame();
    const platform::Pixel inside = At(160 + 18 * 2, 90 - 18 * 1 + 9);  // the red lower half
    EXPECT_NEAR(inside.r, 108, 3);
    EXPECT_NEAR(inside.g, 58, 3);
    EXPECT_EQ(At(160 + 18 * 3 + 9, 90), (platform::Pixel{0, 0, 0, 255}));  // past its right edge
}

TEST_F(AuthoredMesh, AssetsDrawingCannotUseAreRefusedNamingTheField) {
    const struct {
        const char* path;
        const char* line;
    } cases[] = {
        {"Broken/FrayedMesh",
         "Broken/FrayedMesh.asset: [Mesh].triangles: expected three indices per triangle, each naming one of "
         "the "
         "vertices"},
        {"Broken/DoubledMaterial",
         "Broken/DoubledMaterial.asset: [Material].floats: expected properties with names, each name once"},
        {"Broken/ShadowedColour",
         "Broken/ShadowedColour.asset: [Material].colors: expected properties with names other than "
         "\"_Color\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const platform::log::Capture log;
        EXPECT_EQ(Resources::Load(c.path), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Lines().front().find(c.line) != std::string::npos) << log.Lines().front();
    }
}

}  // namespace
