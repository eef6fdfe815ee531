// What a text costs: made again after a change, and asked again unchanged (every frame).
//
//   BM_TextRebuild          a 40-character text at 32 pixels on one line of a 720 x 60 box, changed
//                           on every iteration (its last character flips), so each Update lays it
//                           out and rasterises it: decode, a font per character, measure, draw.
//   BM_TextRebuildWrapped   the same in a 480 x 100 box, where it wraps into two lines.
//   BM_TextRebuildBestFit   the same with best fit over 10..48 pixels (a binary search of layouts).
//   BM_TextUnchanged        Update with the same text, style and box: what a frame pays.
//   BM_RenderBlendedBaseline baseline: one bare TTF_RenderUTF8_Blended of the same string in the
//                           same font and size, and the surface freed, with nothing else.
// Each reports heap allocations (operator new) per iteration.

#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "platform/text/font_library.h"
#include "platform/text/text_block.h"

namespace {

constexpr int kBoxWidth = 720;
constexpr int kBoxHeight = 60;
constexpr int kNarrowWidth = 480;
constexpr int kTallHeight = 100;
constexpr int kSize = 32;
const std::string kText = "Find the ghosts hiding in the old attic!";  // 40 characters
const std::string kOther = "Find the ghosts hiding in the old attic?";

void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                     static_cast<double>(state.iterations()));
}

void Rebuild(benchmark::State& state, int width, int height, bool bestFit) {
    platform::TextStyle style;
    style.fontSize = kSize;
    style.bestFit = bestFit;
    style.minSize = 10;
    style.maxSize = 48;
    platform::TextBlock block;
    block.Update(kOther, style, width, height);
    bool flip = false;
    const long before = bench::Allocations();
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(block.Update(flip ? kText : kOther, style, width, height));
    }
    CountAllocations(state, before);
}

void BM_TextRebuild(benchmark::State& state) { Rebuild(state, kBoxWidth, kBoxHeight, false); }
BENCHMARK(BM_TextRebuild)->Unit(benchmark::kMicrosecond);

void BM_TextRebuildWrapped(benchmark::State& state) { Rebuild(state, kNarrowWidth, kTallHeight, false); }
BENCHMARK(BM_TextRebuildWrapped)->Unit(benchmark::kMicrosecond);

void BM_TextRebuildBestFit(benchmark::State& state) { Rebuild(state, kNarrowWidth, kTallHeight, true); }
BENCHMARK(BM_TextRebuildBestFit)->Unit(benchmark::kMicrosecond);

void BM_TextUnchanged(benchmark::State& state) {
    platform::TextStyle style;
    style.fontSize = kSize;
    platform::TextBlock block;
    block.Update(kText, style, kBoxWidth, kBoxHeight);
    const long before = bench::Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(block.Update(kText, style, kBoxWidth, kBoxHeight));
    CountAllocations(state, before);
}
BENCHMARK(BM_TextUnchanged)->Unit(benchmark::kNanosecond);

void BM_RenderBlendedBaseline(benchmark::State& state) {
    platform::text::FontLibrary& library = platform::text::FontLibrary::Get();
    const std::string file = library.FileOf(library.FaceOfFamily(""));
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(file.c_str(), kSize);
    if (font == nullptr) {
        state.SkipWithError("the default font does not open");
        TTF_Quit();
        return;
    }
    const long before = bench::Allocations();
    for (auto _ : state) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, kText.c_str(), SDL_Color{255, 255, 255, 255});
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
    CountAllocations(state, before);
    TTF_CloseFont(font);
    TTF_Quit();
}
BENCHMARK(BM_RenderBlendedBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
