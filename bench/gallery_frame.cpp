// The cost of a busy frame with the software renderer into a 1280 x 720 off-screen frame.
//
//   BM_BusyFrame          the busy frame of tests/e2e/busy_frame.h (500 sprites in three layers
//                         and varied orders; a canvas over the screen, a translucent panel with 50
//                         buttons, each an image and a text), the whole frame as the app runs it:
//                         the engine's frame (UI events, the canvas's layout check, the world
//                         drawn, then the canvas over it) and the frame's end.
//   BM_DrawImageBaseline  baseline: the same viewport clear, the same full-screen translucent
//                         fill and the same 600 images at the same places and sizes (the sprites,
//                         the buttons and the texts' pictures), each a RenderTarget::DrawImage of
//                         one of two textures made at those sizes, with nothing else.
// Items per second count frames; BM_BusyFrame also reports heap allocations per frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../tests/e2e/busy_frame.h"
#include "alloc_counter.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_renderer.h"

namespace {

using platform::Engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_BusyFrame(benchmark::State& state) {
    Engine::Get().Reset();
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    std::string error;
    const auto target = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
    if (target == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::Renderer world(*target);
    platform::UiRenderer ui(world);
    ui.Install();
    busy_frame::Build();
    // The canvas laid out, the texts' pictures made, the steady sizes' textures made.
    for (int i = 0; i <= platform::RenderTarget::kSteadyFrames; ++i) {
        Engine::Get().RunFrame();
        target->EndFrame();
    }

    const long before = bench::Allocations();
    for (auto _ : state) {
        Engine::Get().RunFrame();
        target->EndFrame();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
    Engine::Get().Reset();
    platform::Resources::Clear();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

void BM_DrawImageBaseline(benchmark::State& state) {
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    std::string error;
    const auto target = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
    const platform::Sprite* picture = platform::Resources::Load<platform::Sprite>(busy_frame::kPictures[0]);
    const platform::Sprite* button = platform::Resources::Load<platform::Sprite>("Gallery/Button");
    if (target == nullptr || picture == nullptr || button == nullptr) {
        state.SkipWithError("no frame or no picture");
        return;
    }
    // Orthographic, 5 units half height: 72 pixels per unit.
    const float unit = static_cast<float>(kHeight) / 10.0f;
    const float width = std::round(static_cast<float>(picture->Width()) / busy_frame::kPixelsPerUnit * unit);
    const float height =
        std::round(static_cast<float>(picture->Height()) / busy_frame::kPixelsPerUnit * unit);
    const platform::PixelRect cell = busy_frame::ButtonRect(0);
    platform::TextureHandle textures[2];
    for (int i = 0; i <= platform::RenderTarget::kSteadyFrames; ++i) {
        textures[0] = target->TextureFor(*picture, static_cast<int>(width), static_cast<int>(height));
        textures[1] =
            target->TextureFor(*button, static_cast<int>(cell.width), static_cast<int>(cell.height));
        target->EndFrame();
    }
    std::vector<platform::PixelRect> places;
    for (int i = 0; i < busy_frame::kSprites; ++i) {
        const platform::Vector2 p = busy_frame::SpritePlace(i);
        places.push_back({std::round(kWidth / 2.0f + p.x * unit - width / 2),
                          std::round(kHeight / 2.0f - p.y * unit - height / 2), width, height});
    }
    for (int i = 0; i < busy_frame::kButtons; ++i) {
        places.push_back(busy_frame::ButtonRect(i));  // the button's image
        places.push_back(busy_frame::ButtonRect(i));  // its text's picture
    }
    const platform::PixelRect screen{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        target->SetClip(screen);
        target->Clear({0.157f, 0.188f, 0.369f, 1});
        for (size_t i = 0; i < static_cast<size_t>(busy_frame::kSprites); ++i)
            target->DrawImage(textures[0], places[i], false, false, {255, 255, 255, 255});
        target->FillRect(screen, {30, 26, 58, 77});
        for (size_t i = busy_frame::kSprites; i < places.size(); ++i)
            target->DrawImage(textures[1], places[i], false, false, {255, 255, 255, 255});
        target->EndFrame();
    }
    state.SetItemsProcessed(state.iterations());
    platform::Resources::Clear();
}
BENCHMARK(BM_DrawImageBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
