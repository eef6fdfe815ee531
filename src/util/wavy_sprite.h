#pragma once
// `WavySprite`: draws `texture` on a grid mesh of its own making and lets the shader
// "Custom/WavySprite" (wavy_sprite_shader.h) make it wave. The component builds the grid, makes
// the material on that shader and feeds it the settings; the displacement happens in the shader.
//
// It keeps a copy of every setting it last applied (the fields starting with an underscore).
// Every frame it compares the settings with their copies and, only when one differs, applies
// them all again and rebuilds the grid, so values may be tuned live while a frame that changes
// nothing costs one comparison. A value that is not a number compares equal to itself here, so it
// does not make every frame a rebuild.
//
// It draws through the MeshRenderer and the MeshHolder of its object and adds them when they are
// missing. The mesh and the material it makes belong to it and go with it. A material that the
// renderer held before is replaced; when it was made in memory it is destroyed at once, while a
// material loaded from the resources (shared by everyone who loads it) is only let go.
//
// The grid: (divisionsX + 2) x (divisionsY + 2) vertices, centred horizontally on the object and
// standing on it (its bottom edge at the object's origin), its longer side one unit long.
// Divisions outside 0..kMaxDivisions are refused when authored and taken as the nearest end when
// set by code, so a zero or negative count still gives a grid of one quad.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"

class WavySprite : public platform::Component {
  public:
    enum class waveDirections : int32_t { Vertical = 0, Horizontal = 1 };
    // The edge of the sprite that stays still.
    enum class objSides : int32_t { Top = 0, Right = 1, Bottom = 2, Left = 3, None = 4 };

    static constexpr int32_t kMaxDivisions = 30;
    static constexpr size_t kListCapacity = 200;

    WavySprite();
    ~WavySprite() override;

    platform::Ref<platform::MeshRenderer> mr;  // found when enabled
    platform::Ref<platform::Material> mat;     // made on demand
    platform::Ref<platform::MeshHolder> mf;    // found when enabled
    platform::Ref<platform::Mesh> mesh;        // made on demand

    // The grid as last built; refilled on every rebuild, never shrunk.
    std::vector<platform::Vector3> vertices;
    std::vector<platform::Vector3> uvs;   // third component 0
    std::vector<platform::Color> colors;  // left empty: the tint goes through the material
    std::vector<int> triangles;

    // Authored settings, each followed by its last-applied copy.
    platform::Ref<platform::Sprite> texture, _texture;
    platform::Color tint, _tint;
    int32_t divisionsX = 10, _divisionsX = 10;  // inner columns, 0..kMaxDivisions
    int32_t divisionsY = 10, _divisionsY = 10;  // inner rows, 0..kMaxDivisions
    waveDirections waveDirection = waveDirections::Vertical, _waveDirection = waveDirections::Vertical;
    objSides staticSide = objSides::Bottom, _staticSide = objSides::Bottom;
    float waveFrequency = 10.0f, _waveFrequency = 10.0f;  // authored within -10..10
    float waveForce = 0.03f, _waveForce = 0.03f;          // authored within 0..1
    float waveSpeed = 1.0f, _waveSpeed = 1.0f;            // authored within 0..10
    // The grid's size in local units, from the texture's proportions.
    float meshWidth = 1.0f;
    float meshHeight = 1.0f;
    // The renderer's, read when enabled; not authored.
    int32_t sortingLayer = 0, _sortingLayer = 0;
    int32_t orderInLayer = 0, _orderInLayer = 0;

    // Makes the mesh and the material when missing and hands them to the holder and the renderer.
    void SetMeshAndMaterial();
    // Rebuilds the grid from the divisions and the mesh size.
    void GenerateMesh();

    // How many times the grid was built since the component was made.
    uint64_t RebuildCount() const { return rebuilds_; }

  protected:
    void OnEnable() override;

  private:
    void OnFrame() override;
    // The per-frame step: applies the settings when one differs from its copy, or every setting
    // when the material has not received them yet.
    void Step();
    bool SettingsChanged() const;
    void Apply();

    std::unique_ptr<platform::Mesh> ownedMesh_;
    std::unique_ptr<platform::Material> ownedMaterial_;
    bool materialCurrent_ = false;  // `mat` holds every setting (false for a new material)
    uint64_t rebuilds_ = 0;
};
