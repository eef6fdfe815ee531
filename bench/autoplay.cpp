// One whole game played by the autoplay bot, headless, as `gloamward --headless --autoplay` plays
// it (the app's own loop, start-up and teardown included), one game per iteration:
//
//   BM_AutoplayGame_NoDrawing  the game alone: no renderer is installed
//   BM_AutoplayLoop_ArtLoaded  the same game's frames without drawing, after a first game has left
//                              the art decoded in the resource cache: the game loop's own rate
//                              (every run of the app decodes its art anew as its scenes load)
//   BM_AutoplayGame_Drawn      the same game with its world and UI drawn into the off-screen frame
//   BM_EmptyWorldFrames        the baseline: frames of an empty world, the engine's fixed cost
//
// Each reports simulated frames per second (frames/s) and the process's peak resident memory so
// far (peak_MB, read from the kernel after the run; the benchmarks run in this order, so the first
// two figures hold the game without drawing alone). The goal for the game without drawing:
// at least 20,000 frames a second within 40 MB.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "autoplay.h"
#include "command_line.h"
#include "game_app.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"

namespace {

using gloamward::app::CommandLine;
using gloamward::app::RunGame;
using gloamward::app::RunSettings;

// The process's peak resident set (VmHWM), in megabytes.
double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

void PlayGames(benchmark::State& state, bool draw) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("gloamward_bench_autoplay_" + std::to_string(getpid()));
    CommandLine options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 1;
    options.dataDir = data;
    uint64_t frames = 0;
    uint64_t total = 0;
    for (auto _ : state) {
        const platform::log::Capture quiet;
        if (RunGame(options, RunSettings{.draw = draw, .framesRun = &frames, .quiet = true}) != 0) {
            state.SkipWithError("the game did not finish");
            break;
        }
        total += frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakResidentMegabytes();
    std::filesystem::remove_all(data);
}

void BM_AutoplayGame_NoDrawing(benchmark::State& state) { PlayGames(state, false); }
BENCHMARK(BM_AutoplayGame_NoDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoplayLoop_ArtLoaded(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("gloamward_bench_autoplay_" + std::to_string(getpid()));
    CommandLine options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 1;
    options.dataDir = data;
    {
        const platform::log::Capture quiet;
        if (RunGame(options, RunSettings{.draw = false, .quiet = true}) != 0) {
            state.SkipWithError("the game did not finish");
            return;
        }
    }
    platform::Engine& engine = platform::Engine::Get();
    uint64_t total = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const platform::log::Capture quiet;
        engine.Reset();
        platform::SharedRandom().Seed(1);
        engine.Clock().SetFixedStep(platform::GameClock::kDefaultStep);
        engine.Clock().Reset();
        gloamward::app::Autoplay bot(1);
        platform::Input::Get().SetBackend(&bot.Input());
        platform::SceneLoading::LoadScene("Menu");
        for (frames = 0; frames < gloamward::app::Autoplay::kFrameBudget; ++frames) {
            bot.BeforeFrame();
            if (bot.Finished() || bot.Stuck()) break;
            engine.RunFrame();
        }
        if (!bot.Finished()) state.SkipWithError("the game did not finish");
        total += frames;
        engine.Reset();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakResidentMegabytes();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_AutoplayLoop_ArtLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoplayGame_Drawn(benchmark::State& state) { PlayGames(state, true); }
BENCHMARK(BM_AutoplayGame_Drawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyWorldFrames(benchmark::State& state) {
    platform::Engine& engine = platform::Engine::Get();
    engine.Reset();
    engine.Scenes().CreateScene("Empty");
    for (auto _ : state)
        engine.RunFrame();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine.Reset();
}
BENCHMARK(BM_EmptyWorldFrames);

}  // namespace

BENCHMARK_MAIN();
