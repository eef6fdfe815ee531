#pragma once
// `Renderer`: draws the world into a render target at the frame's drawing step. For each enabled
// camera, lowest depth first, it clears the camera's viewport to its background colour and draws
// the enabled sprite renderers it sees, in draw order (draw_order.h), each sprite's corners
// projected through the camera (orthographic or perspective). A sprite with a corner outside the
// camera's depth range (behind it, nearer than the near plane, past the far one) is not drawn.
//
// The screen size of cameras follows the target. Later passes of the drawing step (the UI) draw
// over the world into the same target.
//
// Drawing calls no game code. Its buffers keep their capacity, so a frame that draws no more than
// an earlier one allocates nothing.

#include <vector>

#include "platform/core/frame_service.h"
#include "platform/render/draw_order.h"
#include "platform/render/render_target.h"

namespace platform {

class Camera;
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
        SpriteRenderer* renderer = nullptr;
        TextureHandle texture;
        Vertex2D corners[4];   // counter-clockwise from the image's bottom left
        bool upright = false;  // an axis-aligned rectangle on screen
    };

    void DrawCamera(const Camera& camera);
    // The sprite's quad as the camera sees it; false when it is not drawn.
    bool Project(const Camera& camera, SpriteRenderer& renderer, Item& item);
    void Flush(TextureHandle texture);
    void DrawUpright(const Item& item);

    RenderTarget& target_;
    std::vector<const Camera*> cameras_;
    std::vector<Item> items_;
    std::vector<Vertex2D> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform
