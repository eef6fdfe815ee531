// What reading a picture safely costs: every shipped SVG, screened, then decoded as the game does.
//
//   BM_ScreenShippedSvgs    the screen alone (svg_screen.h) over the text of every shipped SVG:
//                           the pass each picture now takes before the rasteriser sees it.
//   BM_DecodeShippedSvgs    the whole decode the game does (image_decode.h): the file read, the
//                           screen, the rasteriser at the declared size and the copy to RGBA.
//   BM_RasteriseBaseline    baseline: the rasteriser alone, straight to SDL_image at the same
//                           sizes, from the same bytes in memory, with no screen and no file.
// Items per second count pictures; bytes per second, their SVG text.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/image_decode.h"
#include "platform/render/svg_screen.h"

namespace {

struct ShippedSvg {
    std::filesystem::path file;
    std::string text;
    int width = 0;
    int height = 0;
};

const std::vector<ShippedSvg>& Shipped() {
    static const std::vector<ShippedSvg> shipped = [] {
        std::vector<ShippedSvg> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(GLOAMWARD_CONTENT_DIR) / "resources")) {
            if (entry.path().extension() != ".svg") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            ShippedSvg svg{entry.path(),
                           {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
            std::string error;
            if (platform::ScreenSvg(svg.text, svg.width, svg.height, error)) out.push_back(std::move(svg));
        }
        return out;
    }();
    return shipped;
}

int64_t TextBytes() {
    int64_t bytes = 0;
    for (const ShippedSvg& svg : Shipped())
        bytes += static_cast<int64_t>(svg.text.size());
    return bytes;
}

void Count(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Shipped().size()));
    state.SetBytesProcessed(state.iterations() * TextBytes());
    state.counters["pictures"] = static_cast<double>(Shipped().size());
}

void BM_ScreenShippedSvgs(benchmark::State& state) {
    for (auto _ : state) {
        for (const ShippedSvg& svg : Shipped()) {
            int width = 0;
            int height = 0;
            std::string error;
            benchmark::DoNotOptimize(platform::ScreenSvg(svg.text, width, height, error));
        }
    }
    Count(state);
}
BENCHMARK(BM_ScreenShippedSvgs)->Unit(benchmark::kMicrosecond);

void BM_DecodeShippedSvgs(benchmark::State& state) {
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        for (const ShippedSvg& svg : Shipped()) {
            int width = 0;
            int height = 0;
            std::string error;
            benchmark::DoNotOptimize(platform::DecodeImageFile(svg.file, width, height, pixels, error));
        }
    }
    Count(state);
}
BENCHMARK(BM_DecodeShippedSvgs)->Unit(benchmark::kMillisecond);

void BM_RasteriseBaseline(benchmark::State& state) {
    for (auto _ : state) {
        for (const ShippedSvg& svg : Shipped()) {
            SDL_RWops* bytes = SDL_RWFromConstMem(svg.text.data(), static_cast<int>(svg.text.size()));
            SDL_Surface* surface = IMG_LoadSizedSVG_RW(bytes, svg.width, svg.height);
            SDL_RWclose(bytes);
            benchmark::DoNotOptimize(surface);
            SDL_FreeSurface(surface);
        }
    }
    Count(state);
}
BENCHMARK(BM_RasteriseBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
