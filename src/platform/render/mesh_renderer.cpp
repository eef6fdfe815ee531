/*
 * Describes the mesh and its renderer to reflection, naming their authored fields.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(platform::MeshHolder, "MeshHolder", platform::Component)
    .Field("mesh", &platform::MeshHolder::mesh);

// The base named is Component, not the direct base Drawable, whose inherited sorting fields are
// listed here.
GW_REFLECT(platform::MeshRenderer, "MeshRenderer", platform::Component)
    .Field("sharedMaterial", &platform::MeshRenderer::sharedMaterial)
    .Field("sortingLayer", &platform::MeshRenderer::sortingLayer)
    .Field("sortingOrder", &platform::MeshRenderer::sortingOrder);
