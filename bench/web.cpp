// A 20 MB asset package fetched from a loopback HTTP server and opened while frames run, beside
// the same frames with no transfer. Reports the longest frame (it must stay under 16.7 ms: the
// transfer never blocks a frame), the frames the fetch spanned, and how much the process grew
// while the package streamed to its file (bounded: the body never sits in memory), then the frame
// that opened the package.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "frame_timing.h"
#include "platform/core/engine.h"
#include "platform/web/asset_package.h"
#include "platform/web/web_request.h"
#include "served_packages.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Milliseconds;

constexpr size_t kPackageBytes = 20u << 20;

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The served folder with "package.zip": 20 MB of entries that do not compress, stored as they are.
struct Served {
    fs::path folder = fs::temp_directory_path() / ("gw_bench_web_" + std::to_string(::getpid()));
    std::string content;
    std::unique_ptr<test::LoopbackServer> server;

    Served() {
        fs::create_directories(folder);
        content = bench::IncompressibleBytes(kPackageBytes / 4, 7);
        bench::WriteStoredPackage(folder / "package.zip", content, 4);
        server = bench::ServeFolder(folder);
    }
    ~Served() {
        server.reset();
        fs::remove_all(folder);
    }
};

Served& Server() {
    static Served served;
    return served;
}

// Baseline: the same frames with no transfer, for as long as one fetch takes (so that the machine's
// own pauses show in both).
void BM_FramesWithoutTransfer(benchmark::State& state) {
    platform::Engine::Get().Reset();
    double longest = 0;
    long frames = 0;
    for (auto _ : state) {
        longest = std::max(longest, bench::LongestFrameFor(std::chrono::milliseconds(100), &frames));
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FramesWithoutTransfer)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FramesFetchingAndOpening20MbPackage(benchmark::State& state) {
    Served& served = Server();
    platform::Engine::Get().Reset();
    const fs::path target = served.folder / "cached.zip";
    double longest = 0;
    double openMs = 0;
    long frames = 0;
    long growthKb = 0;
    for (auto _ : state) {
        fs::remove(target);
        const long before = ResidentKilobytes();
        platform::WebRequestOptions options;
        options.maxBytes = 64u << 20;
        options.toFile = target;
        auto request = platform::WebRequest::Get(served.server->Url("/files/package.zip"), options);
        while (!request->IsDone()) {
            longest = std::max(longest, bench::TimedFrame());
            growthKb = std::max(growthKb, ResidentKilobytes() - before);
            ++frames;
        }
        if (!request->Succeeded()) state.SkipWithError(request->Error().c_str());
        // The frame that opens the package: read its file, open the archive, run the frame.
        const auto start = Clock::now();
        std::string bytes(static_cast<size_t>(fs::file_size(target)), '\0');
        std::ifstream(target, std::ios::binary)
            .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::string error;
        auto package = platform::AssetPackage::Open(std::move(bytes), error);
        platform::Engine::Get().RunFrame();
        openMs = std::max(openMs, Milliseconds(Clock::now() - start));
        if (!package || package->GetAllAssetNames().size() != 4)
            state.SkipWithError("the package did not open");
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["open_frame_ms"] = openMs;
    state.counters["frames_per_fetch"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["rss_growth_kb"] = static_cast<double>(growthKb);
    state.counters["package_kb"] = static_cast<double>(fs::file_size(target) / 1024);
}
BENCHMARK(BM_FramesFetchingAndOpening20MbPackage)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
