#include "platform/ui/ui_renderer.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace platform {

UiRenderer::UiRenderer(Renderer& world) : world_(world) { canvases_.reserve(16); }

UiRenderer::~UiRenderer() { Engine::Get().RemoveService(*this); }

void UiRenderer::Install() {
    // Registering a service again moves it to the end of its step.
    world_.Install();
    Engine::Get().AddService(FrameStep::Drawing, *this, ServiceLifetime::UntilReset);
}

void UiRenderer::DrawFrame() {
    RenderTarget& target = world_.Target();
    // The world's cameras leave their viewport as the clip.
    target.SetClip({0.0f, 0.0f, static_cast<float>(target.Width()), static_cast<float>(target.Height())});
    Canvas::CollectInDrawOrder(canvases_);
    for (Canvas* canvas : canvases_) {
        canvas->UpdateLayout();
        canvas->Draw(target);
    }
}

}  // namespace platform
