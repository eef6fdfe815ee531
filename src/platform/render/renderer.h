#pragma once
// `Renderer`: draws the world into a render target at the frame's drawing step. For each enabled
// camera, lowest depth first, it clears the camera's viewport to its background colour and draws
// the enabled drawables it sees, sprites and meshes in one draw order (draw_order.h), their
// corners projected through the camera (orthographic or perspective). A sprite or mesh with a
// corner outside the camera's depth range (behind it, nearer than the near plane, past the far
// one) is not drawn.
//
// A mesh's vertices come from its material's shader, run once per camera on each frame with the
// game clock's time (shader.h). That is the one call out of drawing: what the program throws is
// logged once per renderer and shader (ReportGameCodeError, naming the renderer's class and
// object) and the mesh is drawn with the placeholder texture, as it is for an unknown shader; the
// frame goes on. Everything is looked up again through its handle after the call.
//
// The screen size of cameras follows the target. Later passes of the drawing step (the UI) draw
// over the world into the same target.
//
// A drawable of many quads (a particle system) is drawn as one triangle list of its image, each
// quad left out on its own when a corner of it falls outside the camera's depth range.
//
// Its buffers keep their capacity, so a frame that draws no more than an earlier one allocates
// nothing.

#include <vector>

#include "platform/core/frame_service.h"
#include "platform/render/draw_order.h"
#include "platform/render/render_target.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"

namespace platform {

class Camera;
class Drawable;
class SpriteRenderer;

class Renderer final : public FrameService {
  public:
    explicit Renderer(RenderTarget& target);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws at every frame's drawing step until removed or the world is reset.
    void Install();
    // One frame, now.
    void DrawFrame();

    RenderTarget& Target() { return target_; }

    void RunStep() override { DrawFrame(); }

  private:
    struct Item {
        DrawKey key;
        TextureHandle texture;
        bool mesh = false;
        // A sprite: its quad.
        Vertex2D corners[4];   // counter-clockwise from the image's bottom left
        bool upright = false;  // an axis-aligned rectangle on screen
        // A mesh: its stretch of meshVertices_ and meshIndices_ (indices count from its first vertex).
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void DrawCamera(const Camera& camera);
    // The sprite's quad as the camera sees it; false when it is not drawn.
    bool Project(const Camera& camera, SpriteRenderer& renderer, Item& item);
    // The mesh's triangles as the camera sees them, appended to the mesh buffers; false when it is
    // not drawn. `listIndex` is the renderer's place in the list of drawables.
    bool ProjectMesh(const Camera& camera, size_t listIndex, Item& item);
    // The drawable's quads as the camera sees them, appended to the mesh buffers as triangles;
    // false when none is drawn.
    bool ProjectQuads(const Camera& camera, Drawable& drawable, Item& item);
    void Flush(TextureHandle texture);
    void DrawUpright(const Item& item);

    RenderTarget& target_;
    Sprite noPicture_;  // has no pixels: its texture is the target's placeholder
    std::vector<const Camera*> cameras_;
    std::vector<Item> items_;
    std::vector<Vertex2D> vertices_;
    std::vector<int> indices_;
    std::vector<ShadedVertex> shaded_;
    std::vector<Vertex2D> meshVertices_;
    std::vector<int> meshIndices_;
};

}  // namespace platform
