#pragma once
// `MeshHolder` holds the mesh of its scene object; `MeshRenderer` draws that mesh with its
// material, moved by the object's world transform and projected through each camera as sprites
// are (renderer.h), in the same sort as sprites (drawable.h).
//
// The material's shader makes the vertices to draw from the mesh's, every frame (shader.h); its
// main texture and colour colour them. Nothing is drawn without a mesh holder with a mesh, or
// without a material. A mesh that cannot be drawn (Mesh::Fault) is said once and left out; a
// material whose shader is unknown, or whose shader throws, is drawn with the placeholder texture.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/drawable.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

class Shader;

class MeshHolder : public Component {
  public:
    // Authored.
    Ref<Mesh> mesh;
};

class MeshRenderer : public Drawable {
  public:
    MeshRenderer() : Drawable(Kind::Mesh) {}

    // Authored.
    Ref<Material> sharedMaterial;

  private:
    friend class Renderer;
    // What this renderer already said, so that a fault that lasts is said once.
    ObjectId reportedMesh_;                   // the mesh last found unfit
    const Shader* reportedShader_ = nullptr;  // the shader last found throwing
};

}  // namespace platform
