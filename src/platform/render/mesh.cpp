/*
 * Empties and validates mesh data, and registers it for authoring with the same tests that Fault()
 * runs, so authored and code-made meshes meet one set of rules.
 */
#include "platform/render/mesh.h"

#include "platform/authoring/reflect.h"

namespace platform {

void Mesh::Clear() {
    vertices.clear();
    uvs.clear();
    colors.clear();
    triangles.clear();
}

// An empty list passes. With four vertices, indices 0 to 3 are accepted, while -1 and 4 are
// faults.
std::string_view Mesh::TrianglesFault() const {
    if (triangles.size() % 3 != 0) return "the triangle list is not a multiple of three indices";
    const size_t count = vertices.size();
    for (const int index : triangles) {
        if (index < 0 || static_cast<size_t>(index) >= count)
            return "a triangle names a vertex the mesh lacks";
    }
    return {};
}

// Only the first fault found is returned. The views point at string literals, so they stay valid
// after the mesh is gone.
std::string_view Mesh::Fault() const {
    if (!UvsFit()) return "the texture coordinates are not one per vertex";
    if (!ColorsFit()) return "the colours are not one per vertex";
    return TrianglesFault();
}

}  // namespace platform

GW_REFLECT(platform::Mesh, "Mesh", platform::DataAsset)
    .Field("vertices", &platform::Mesh::vertices)
    .Field("uvs", &platform::Mesh::uvs)
    .Check("uvs", "none, or one per vertex", [](const platform::Mesh& m) { return m.UvsFit(); })
    .Field("colors", &platform::Mesh::colors)
    .Check("colors", "none, or one per vertex", [](const platform::Mesh& m) { return m.ColorsFit(); })
    .Field("triangles", &platform::Mesh::triangles)
    .Check("triangles", "three indices per triangle, each naming one of the vertices",
           [](const platform::Mesh& m) { return m.TrianglesFault().empty(); });
