/*
 * Draws a sprite as a subdivided grid and hands the wave settings to a shader material. OnEnable
 * finds or adds the renderer and mesh holder; both it and OnFrame end in Step, which calls Apply
 * only when a setting differs from its underscore copy or the material still lacks its settings.
 * Apply makes sure mesh and material exist, sends the values, records the copies and rebuilds the
 * grid. materialCurrent_ links these steps: creating a material clears it, and an Apply that has a
 * material sets it.
 */
#include "util/wavy_sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "util/wavy_sprite_shader.h"

namespace {

// Equal, counting two values that are not numbers as equal: a setting left at NaN is one
// unchanged setting, not a change in every frame.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool Same(const platform::Color& a, const platform::Color& b) {
    return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a);
}

// The number sent to the material is not the enum's own: the enum runs from Top (0) to None (4),
// while here Top is 1, Left is 4, and None or an unknown value is 0.
float StaticSideValue(WavySprite::objSides side) {
    switch (side) {
        case WavySprite::objSides::Top:
            return 1.0f;
        case WavySprite::objSides::Right:
            return 2.0f;
        case WavySprite::objSides::Bottom:
            return 3.0f;
        case WavySprite::objSides::Left:
            return 4.0f;
        case WavySprite::objSides::None:
            break;
    }
    return 0.0f;
}

float Extent(float value) { return std::isfinite(value) ? value : 1.0f; }

}  // namespace

WavySprite::WavySprite() {
    vertices.reserve(kListCapacity);
    uvs.reserve(kListCapacity);
    colors.reserve(kListCapacity);
}

WavySprite::~WavySprite() = default;

void WavySprite::OnEnable() {
    platform::SceneObject& object = GetSceneObject();
    const platform::Ref<WavySprite> self(this);
    // What the component needs beside it; adding one runs only engine code.
    if (object.GetComponent<platform::MeshRenderer>() == nullptr)
        object.AddComponent<platform::MeshRenderer>();
    if (object.GetComponent<platform::MeshHolder>() == nullptr) object.AddComponent<platform::MeshHolder>();
    // mr and mf are members, so they may be written only if this component is still live after the
    // additions.
    if (self.IsNull()) return;
    mr = object.GetComponent<platform::MeshRenderer>();
    mf = object.GetComponent<platform::MeshHolder>();
    SetMeshAndMaterial();
    // A new material gets the grid with its first settings, below; only a material that already
    // has them gets the grid built here.
    if (materialCurrent_) GenerateMesh();
    // The renderer's sorting wins over the fields at each enable. Where it differs from the last
    // applied copies, Step below sees a change and runs Apply.
    if (platform::MeshRenderer* renderer = mr.Get()) {
        sortingLayer = renderer->sortingLayer;
        orderInLayer = renderer->sortingOrder;
    }
    Step();
}

void WavySprite::OnFrame() { Step(); }

void WavySprite::Step() {
    if (materialCurrent_ && !SettingsChanged()) return;
    Apply();
}

// Each setting compared here needs its underscore copy written in Apply; one left out there would
// keep differing and rebuild the grid in every frame.
bool WavySprite::SettingsChanged() const {
    return texture.Id() != _texture.Id() || !Same(tint, _tint) || divisionsX != _divisionsX ||
           divisionsY != _divisionsY || waveDirection != _waveDirection || staticSide != _staticSide ||
           !Same(waveFrequency, _waveFrequency) || !Same(waveForce, _waveForce) ||
           !Same(waveSpeed, _waveSpeed) || sortingLayer != _sortingLayer || orderInLayer != _orderInLayer;
}

void WavySprite::Apply() {
    SetMeshAndMaterial();
    // Read after SetMeshAndMaterial, which clears materialCurrent_ when it makes a new material.
    // Read earlier, `all` could be false for a material that has no settings yet, and an unchanged
    // wave direction, side or texture would not be sent.
    const bool all = !materialCurrent_;
    platform::Material* material = mat.Get();
    _divisionsX = divisionsX;
    _divisionsY = divisionsY;
    if (all || waveDirection != _waveDirection) {
        _waveDirection = waveDirection;
        if (material != nullptr)
            material->SetFloat(WavyShader::kWaveDirection, static_cast<float>(waveDirection));
    }
    if (all || staticSide != _staticSide) {
        _staticSide = staticSide;
        if (material != nullptr) material->SetFloat(WavyShader::kStaticSide, StaticSideValue(staticSide));
    }
    _waveFrequency = waveFrequency;
    _waveForce = waveForce;
    _waveSpeed = waveSpeed;
    if (material != nullptr) {
        material->SetFloat(WavyShader::kWaveFrequency, waveFrequency);
        material->SetFloat(WavyShader::kWaveForce, waveForce);
        material->SetFloat(WavyShader::kWaveSpeed, waveSpeed);
    }
    if (all || texture.Id() != _texture.Id()) {
        _texture = texture;
        if (material != nullptr) material->SetTexture(platform::Material::kMainTexture, texture.Get());
        // The longer side is one unit long.
        const platform::Sprite* picture = texture.Get();
        // Without a usable picture the grid is a unit square, which also avoids dividing by zero.
        // Otherwise a 200 x 100 picture gives 1 by 0.5, and a 50 x 100 one gives 0.5 by 1.
        if (picture == nullptr || picture->Width() <= 0 || picture->Height() <= 0) {
            meshWidth = 1.0f;
            meshHeight = 1.0f;
        } else if (picture->Width() > picture->Height()) {
            meshWidth = 1.0f;
            meshHeight = static_cast<float>(picture->Height()) / static_cast<float>(picture->Width());
        } else {
            meshWidth = static_cast<float>(picture->Width()) / static_cast<float>(picture->Height());
            meshHeight = 1.0f;
        }
    }
    _tint = tint;
    if (material != nullptr) material->SetColor(platform::Material::kColor, tint);
    if (all || sortingLayer != _sortingLayer || orderInLayer != _orderInLayer) {
        if (platform::MeshRenderer* renderer = mr.Get()) {
            renderer->sortingLayer = sortingLayer;
            renderer->sortingOrder = orderInLayer;
        }
        _sortingLayer = sortingLayer;
        _orderInLayer = orderInLayer;
    }
    // Without a material this stays false, so Step tries again on the next frame even if no
    // setting changes.
    materialCurrent_ = material != nullptr;
    GenerateMesh();
}

// Fills only empty places: a live mesh or material is kept, and so is one the holder or renderer
// already has, except when a new material is made here. ownedMesh_ and ownedMaterial_ hold
// ownership; mesh and mat refer to the same objects.
void WavySprite::SetMeshAndMaterial() {
    if (mesh.IsNull()) {
        ownedMesh_ = std::make_unique<platform::Mesh>();
        ownedMesh_->SetName("WavySpriteMesh");
        mesh = ownedMesh_.get();
    }
    platform::MeshHolder* holder = mf.Get();
    if (holder != nullptr && holder->mesh.IsNull()) holder->mesh = mesh;
    platform::MeshRenderer* renderer = mr.Get();
    if (mat.IsNull()) {
        ownedMaterial_ = std::make_unique<platform::Material>(WavyShader::kName);
        ownedMaterial_->SetName("WavySpriteMaterial");
        mat = ownedMaterial_.get();
        materialCurrent_ = false;
        // The renderer's old material has to be cleared, or the test at the end would find the
        // place taken and leave the new material unused.
        if (renderer != nullptr) {
            if (platform::Material* previous = renderer->sharedMaterial.Get()) {
                // A loaded resource is everyone's: it is let go, not destroyed.
                if (previous->ResourcePath().empty()) platform::DestroyImmediate(previous);
                renderer->sharedMaterial = nullptr;
            }
        }
    }
    if (renderer != nullptr && renderer->sharedMaterial.IsNull()) renderer->sharedMaterial = mat;
}

// The divisions count inner cuts, so there are divisionsX + 2 columns of vertices: 0 gives 2
// columns and one quad across. The clamp bounds the grid even when a setting is outside its
// registered range; at 30 by 30 the index array has 32 * 32 * 6 = 6144 entries.
void WavySprite::GenerateMesh() {
    const int32_t dx = std::clamp(divisionsX, 0, kMaxDivisions);
    const int32_t dy = std::clamp(divisionsY, 0, kMaxDivisions);
    const int32_t cols = dx + 2;
    const int32_t rows = dy + 2;
    const float width = Extent(meshWidth);
    const float height = Extent(meshHeight);

    vertices.clear();
    uvs.clear();
    colors.clear();
    triangles.assign(static_cast<size_t>(cols * rows * 6), 0);
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < cols; ++x) {
            // u and v run from 0 to 1 inclusive; with dx = 1 the columns lie at 0, 0.5 and 1.
            // Positions are centred in x but start at 0 in y, so the origin is the middle of the
            // bottom edge.
            const float u = static_cast<float>(x) / static_cast<float>(dx + 1);
            const float v = static_cast<float>(y) / static_cast<float>(dy + 1);
            vertices.push_back({(u - 0.5f) * width, v * height, 0.0f});
            uvs.push_back({u, v, 0.0f});
        }
    }
    // The quad below and to the left of every vertex past the first row and column; the array
    // has room for cols * rows quads and the rest stays 0 (degenerate, drawn as nothing).
    size_t next = 0;
    for (int32_t y = 1; y < rows; ++y) {
        for (int32_t x = 1; x < cols; ++x) {
            // With 3 columns, x = 1 and y = 1 give a = 0, b = 3, c = 4, d = 1, hence triangles 0,
            // 3, 4 and 4, 1, 0. Both wind the same way, clockwise with x right and y up.
            const int a = (y - 1) * cols + (x - 1);  // (x - 1, y - 1)
            const int b = y * cols + (x - 1);        // (x - 1, y)
            const int c = y * cols + x;              // (x, y)
            const int d = (y - 1) * cols + x;        // (x, y - 1)
            triangles[next++] = a;
            triangles[next++] = b;
            triangles[next++] = c;
            triangles[next++] = c;
            triangles[next++] = d;
            triangles[next++] = a;
        }
    }

    if (platform::Mesh* grid = mesh.Get()) {
        grid->Clear();
        grid->vertices.assign(vertices.begin(), vertices.end());
        for (const platform::Vector3& uv : uvs)
            grid->uvs.push_back(uv.xy());
        grid->colors.assign(colors.begin(), colors.end());
        grid->triangles.assign(triangles.begin(), triangles.end());
    }
    ++rebuilds_;
}

// CopyReflectedFields copies only what is registered here. Sorting and mesh size are not: OnEnable
// takes the first from the renderer, and Apply works out the second from the texture. The float
// range checks also fail for NaN, as its comparisons are false.
GW_REFLECT(WavySprite, "WavySprite", platform::Component)
    .Field("texture", &WavySprite::texture)
    .Field("tint", &WavySprite::tint)
    .Field("divisionsX", &WavySprite::divisionsX)
    .Check("divisionsX", "a whole number from 0 to 30",
           [](const WavySprite& w) { return w.divisionsX >= 0 && w.divisionsX <= WavySprite::kMaxDivisions; })
    .Field("divisionsY", &WavySprite::divisionsY)
    .Check("divisionsY", "a whole number from 0 to 30",
           [](const WavySprite& w) { return w.divisionsY >= 0 && w.divisionsY <= WavySprite::kMaxDivisions; })
    .Field("waveDirection", &WavySprite::waveDirection)
    .Check("waveDirection", "Vertical (0) or Horizontal (1)",
           [](const WavySprite& w) {
               return w.waveDirection == WavySprite::waveDirections::Vertical ||
                      w.waveDirection == WavySprite::waveDirections::Horizontal;
           })
    .Field("staticSide", &WavySprite::staticSide)
    .Check("staticSide", "a side from Top (0) to None (4)",
           [](const WavySprite& w) {
               const auto side = static_cast<int32_t>(w.staticSide);
               return side >= 0 && side <= 4;
           })
    .Field("waveFrequency", &WavySprite::waveFrequency)
    .Check("waveFrequency", "a frequency from -10 to 10",
           [](const WavySprite& w) { return w.waveFrequency >= -10.0f && w.waveFrequency <= 10.0f; })
    .Field("waveForce", &WavySprite::waveForce)
    .Check("waveForce", "a force from 0 to 1",
           [](const WavySprite& w) { return w.waveForce >= 0.0f && w.waveForce <= 1.0f; })
    .Field("waveSpeed", &WavySprite::waveSpeed)
    .Check("waveSpeed", "a speed from 0 to 10",
           [](const WavySprite& w) { return w.waveSpeed >= 0.0f && w.waveSpeed <= 10.0f; })
    .Method("SetMeshAndMaterial", &WavySprite::SetMeshAndMaterial)
    .Method("GenerateMesh", &WavySprite::GenerateMesh);
