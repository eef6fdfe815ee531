#pragma once
// `UiRenderer`: draws the canvases (canvas.h) over the world, at the frame's drawing step, into
// the world renderer's target: canvases lowest sortingOrder first, each one's graphics in
// hierarchy order. Whoever shows the frame ends it afterwards (RenderTarget::EndFrame, once per
// frame: it ages the textures of pictures made at run time).
//
// Order. It must run after the world's Renderer; Install registers both, the world first, at the
// end of the drawing step, so the order holds whatever was registered before. A service that
// must see the finished frame registers after it.
//
// Drawing calls no game code. An unchanged frame allocates nothing.

#include <vector>

#include "platform/core/frame_service.h"
#include "platform/render/renderer.h"

namespace platform {

class Canvas;

class UiRenderer final : public FrameService {
  public:
    explicit UiRenderer(Renderer& world);
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // The world's renderer, then this, at every frame's drawing step until removed or the world
    // is reset.
    void Install();
    // The UI over what the target holds, now.
    void DrawFrame();

    void RunStep() override { DrawFrame(); }

  private:
    Renderer& world_;
    std::vector<Canvas*> canvases_;
};

}  // namespace platform
