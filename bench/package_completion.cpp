// The frames around a large asset package coming into the download cache: fetched from a loopback
// HTTP server, checked entry by entry and put in place of the cached copy, then a larger one
// stopped at its cap (its partial file removed); the frames while a large cached package is read
// into memory through a file URL, and while the downloader is made over a cache of many files left
// unread for more than a week, which it cleans. Reports the longest frame of each (it must stay
// under 16.7 ms: the file work and the check run on the file worker, the frame only takes what is
// ready), beside the same frames with no transfer.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame_timing.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/device/file_worker.h"
#include "platform/web/web_request.h"
#include "promotion/assets_downloader.h"
#include "served_packages.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::LongestFrameUntil;
using bench::Milliseconds;
using Orvelle::Bellmast::AssetsDownloader;

constexpr size_t kEntryBytes = 8u << 20;  // stored as it is (it does not compress)
constexpr size_t kEntries = 6;            // "big": 48 MB
constexpr size_t kHugeEntries = 26;       // "huge": 208 MB, stopped at its cap
constexpr int kOldFiles = 2000;           // in the cache to clean
constexpr int kOldFolders = 20;

// A served folder with the packages "big" and "huge" and a data folder for the cache.
struct Folders {
    fs::path base = fs::temp_directory_path() / ("gw_bench_cache_" + std::to_string(::getpid()));
    std::unique_ptr<test::LoopbackServer> server;

    Folders() {
        fs::create_directories(base / "served");
        fs::create_directories(base / "data");
        const std::string content = bench::IncompressibleBytes(kEntryBytes, 11);
        bench::WriteStoredPackage(base / "served/big", content, kEntries);
        bench::WriteStoredPackage(base / "served/huge", content, kHugeEntries);
        server = bench::ServeFolder(base / "served");
    }
    ~Folders() {
        server.reset();
        fs::remove_all(base);
    }
};

Folders& Served() {
    static Folders folders;
    return folders;
}

void StartWorld() {
    platform::Engine::Get().Reset();
    fs::remove_all(Served().base / "data/Assets");
    platform::DeviceSetup setup;
    setup.productName = "Bench";
    setup.headless = true;
    setup.dataDirectory = Served().base / "data";
    platform::GetDevice().Configure(setup);
}

// Fetches `package` at a newer version each time; `maxBytes` below its size stops it at the cap.
void Fetch(benchmark::State& state, const std::string& package, size_t entries, std::size_t maxBytes,
           bool expectSuccess) {
    Folders& served = Served();
    StartWorld();
    AssetsDownloader& downloader = *AssetsDownloader::Instance();
    downloader.maxPackageBytes = maxBytes;
    int completed = 0;
    int failed = 0;
    downloader.downloadPartCompleted.Add(AssetsDownloader::DownloadEvent::Handler::From(
        [&](std::string, AssetsDownloader::DatasRef) { ++completed; }));
    downloader.downloadFailed.Add(AssetsDownloader::DownloadEvent::Handler::From(
        [&](std::string, AssetsDownloader::DatasRef) { ++failed; }));
    double longest = 0;
    int version = 0;
    for (auto _ : state) {
        std::ofstream(served.base / ("served/" + package + ".manifest"))
            << "ManifestFileVersion: " << ++version << "\n";
        auto datas = std::make_shared<AssetsDownloader::DownloadDatas>();
        datas->shouldUpdate = true;
        datas->datas.resize(1);
        datas->datas[0].name = package;
        const int events = completed + failed;
        downloader.DownloadBundleManifest(served.server->Url("/files/" + package + ".manifest"), datas);
        longest = std::max(longest, LongestFrameUntil([&] { return completed + failed > events; }));
        // The removals the download left to the worker count too: frames until they are done.
        longest = std::max(longest, LongestFrameUntil([&, frames = 0]() mutable { return ++frames > 10; }));
        platform::FileWorker::Shared().WaitIdle();
    }
    if ((expectSuccess ? failed : completed) != 0) state.SkipWithError("the package did not end as expected");
    state.counters["longest_frame_ms"] = longest;
    state.counters["package_mb"] = static_cast<double>(entries * kEntryBytes >> 20);
    platform::Engine::Get().Reset();
}

// Baseline: the same frames with no transfer, for about as long as one fetch takes.
void BM_FramesWithoutTransfer(benchmark::State& state) {
    StartWorld();
    AssetsDownloader::Instance();
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, bench::LongestFrameFor(std::chrono::milliseconds(300)));
    }
    state.counters["longest_frame_ms"] = longest;
    platform::Engine::Get().Reset();
}
BENCHMARK(BM_FramesWithoutTransfer)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FramesCompleting48MbPackage(benchmark::State& state) {
    Fetch(state, "big", kEntries, 256u << 20, true);
}
BENCHMARK(BM_FramesCompleting48MbPackage)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FramesCapping208MbPackageAt200Mb(benchmark::State& state) {
    Fetch(state, "huge", kHugeEntries, 200u << 20, false);
}
BENCHMARK(BM_FramesCapping208MbPackageAt200Mb)->Iterations(3)->Unit(benchmark::kMillisecond);

// The 208 MB package, read whole into memory through a file URL, as a cached package is opened.
void BM_FramesReading208MbCachedPackageFromFileUrl(benchmark::State& state) {
    Folders& served = Served();
    StartWorld();
    const fs::path package = served.base / "served/huge";
    const std::string url = "file://" + package.string();
    double longest = 0;
    for (auto _ : state) {
        auto request = platform::WebRequest::Get(url, {.maxBytes = 256u << 20});
        longest = std::max(longest, LongestFrameUntil([&] { return request->IsDone(); }));
        if (!request->Succeeded() || request->BytesReceived() != fs::file_size(package))
            state.SkipWithError("the package was not read whole");
        request.reset();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["package_mb"] = static_cast<double>(kHugeEntries * kEntryBytes >> 20);
    platform::Engine::Get().Reset();
}
BENCHMARK(BM_FramesReading208MbCachedPackageFromFileUrl)->Iterations(3)->Unit(benchmark::kMillisecond);

// A cache of `kOldFiles` files in `kOldFolders` folders, none read for eight days.
void PlantOldCache() {
    const fs::path cache = Served().base / "data/Assets";
    timespec times[2] = {{::time(nullptr) - 8 * 86400, 0}, {0, UTIME_OMIT}};
    for (int folder = 0; folder < kOldFolders; ++folder) {
        const fs::path dir = cache / ("folder" + std::to_string(folder));
        fs::create_directories(dir);
        for (int i = 0; i < kOldFiles / kOldFolders; ++i) {
            const fs::path file = dir / ("old" + std::to_string(i) + ".png");
            std::ofstream(file) << "old";
            ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        }
    }
}

// The downloader is made inside a frame (as the promotion loader makes it) over the old cache; the
// frames until the cleaning is over.
void BM_FramesCleaningACacheOf2000OldFiles(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartWorld();
        PlantOldCache();
        state.ResumeTiming();
        const auto start = Clock::now();
        AssetsDownloader::Instance();
        platform::Engine::Get().RunFrame();
        longest = std::max(longest, Milliseconds(Clock::now() - start));
        auto cleaned = platform::FileWorker::Shared().Run([] { return true; });
        longest = std::max(longest, LongestFrameUntil([&] { return cleaned->IsDone(); }));
        if (fs::exists(Served().base / "data/Assets/folder0/old0.png")) state.SkipWithError("not cleaned");
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["old_files"] = kOldFiles;
    platform::Engine::Get().Reset();
}
BENCHMARK(BM_FramesCleaningACacheOf2000OldFiles)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
