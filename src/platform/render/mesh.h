#pragma once
// `Mesh`: triangles to draw, as plain data: vertex positions in the local space of the object that
// draws it, and per vertex optionally a texture coordinate (0..1, v upwards: (0, 0) is the bottom
// left of the image) and a colour. Every three entries of `triangles` name the corners of one
// triangle by their index in `vertices`.
//
// Made by code (its maker owns it) or authored as a data asset ("Mesh"), for example a quad:
//
//   {"type": "Mesh", "fields": {
//       "vertices": [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]],
//       "uvs": [[0, 0], [1, 0], [1, 1], [0, 1]],
//       "triangles": [0, 1, 2, 0, 2, 3]}}
//
// A mesh that breaks the rules (Fault() says which) is refused when authored and not drawn when
// made so by code; the renderer that meets it says so once.

#include <string_view>
#include <vector>

#include "platform/authoring/data_asset.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"

namespace platform {

class Mesh final : public DataAsset {
  public:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;    // none, or one per vertex
    std::vector<Color> colors;   // none (white), or one per vertex
    std::vector<int> triangles;  // a multiple of three indices into `vertices`

    // Empties the four lists, keeping their capacity.
    void Clear();

    // Why the mesh cannot be drawn, or an empty view when it can. Allocates nothing.
    std::string_view Fault() const;
    std::string_view TrianglesFault() const;
    bool UvsFit() const { return uvs.empty() || uvs.size() == vertices.size(); }
    bool ColorsFit() const { return colors.empty() || colors.size() == vertices.size(); }
};

}  // namespace platform
