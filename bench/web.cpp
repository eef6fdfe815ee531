// A 20 MB asset package fetched from a loopback HTTP server and opened while frames run, beside
// the same frames with no transfer. Reports the longest frame (it must stay under 16.7 ms: the
// transfer never blocks a frame), the frames the fetch spanned, and how much the process grew
// while the package streamed to its file (bounded: the body never sits in memory), then the frame
// that opened the package.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#ifndef GLOAMWARD_TESTS_DIR
#define GLOAMWARD_TESTS_DIR ""
#endif
#include "../tests/platform/web/loopback_server.h"
#include "platform/core/engine.h"
#include "platform/web/asset_package.h"
#include "platform/web/web_request.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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
        content.resize(kPackageBytes / 4);
        unsigned seed = 7;
        for (char& c : content)
            c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        int error = 0;
        zip_t* archive = zip_open((folder / "package.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < 4; ++i) {
            const std::string name = "Entry" + std::to_string(i) + (i == 0 ? ".prefab" : ".bin");
            const zip_int64_t at = zip_file_add(
                archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0), 0);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
        }
        zip_close(archive);
        const fs::path script =
            fs::path(__FILE__).parent_path().parent_path() / "tests/platform/web/http_test_server.py";
        server = std::make_unique<test::LoopbackServer>(script.string(),
                                                        std::vector<std::string>{folder.string()});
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

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Baseline: the same frames with no transfer, for as long as one fetch takes (so that the machine's
// own pauses show in both).
void BM_FramesWithoutTransfer(benchmark::State& state) {
    platform::Engine::Get().Reset();
    double longest = 0;
    long frames = 0;
    for (auto _ : state) {
        const auto end = Clock::now() + std::chrono::milliseconds(100);
        while (Clock::now() < end) {
            const auto start = Clock::now();
            platform::Engine::Get().RunFrame();
            longest = std::max(longest, Milliseconds(Clock::now() - start));
            ++frames;
        }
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
            const auto start = Clock::now();
            platform::Engine::Get().RunFrame();
            longest = std::max(longest, Milliseconds(Clock::now() - start));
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
