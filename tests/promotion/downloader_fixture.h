#pragma once
// A data folder, a loopback HTTP server serving a folder of files under /files/, and the device
// configured to use them; zip archives made on the spot.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/file_worker.h"
#include "platform/web/loopback_server.h"
#include "platform/web/zip_maker.h"
#include "promotion/assets_downloader.h"
#include "world_test.h"

namespace test {

namespace fs = std::filesystem;
using Orvelle::Bellmast::AssetsDownloader;

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A version line: a label of 21 characters, then the number.
inline std::string VersionLine(int version) { return "ManifestFileVersion: " + std::to_string(version); }

// A list manifest naming `packages` (name, value), ending in one line feed.
inline std::string ListManifest(int version, const std::vector<std::pair<std::string, int>>& packages) {
    std::string text = VersionLine(version) + "\nCRC: 1\nHashes:\n  Hash: 0\n";
    for (const auto& [name, value] : packages)
        text += "- Entry:\n  Name: " + name + "\n  Kind: package\n  Value: " + std::to_string(value) + "\n";
    return text;
}

// Sets a file's last access `days` ago (its modification time stays).
inline void SetAccessedDaysAgo(const fs::path& file, double days) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double then = static_cast<double>(now.tv_sec) - days * 86400.0;
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(then);
    times[0].tv_nsec = 0;
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_OMIT;
    ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Every path below `root` but those in `skip`, with its kind and a hash of its content (links by
// their target, unfollowed): equal snapshots mean nothing there was touched.
inline std::map<std::string, std::string> Snapshot(const fs::path& root, const std::vector<fs::path>& skip) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        if (std::find(skip.begin(), skip.end(), path) != skip.end()) {
            it.disable_recursion_pending();
            continue;
        }
        const auto status = fs::symlink_status(path);
        std::string what;
        if (fs::is_symlink(status)) {
            what = "link:" + fs::read_symlink(path).string();
        } else if (fs::is_regular_file(status)) {
            what = "file:" + std::to_string(std::hash<std::string>{}(ReadAll(path)));
        } else {
            what = "other";
        }
        out[fs::relative(path, root).string()] = what;
    }
    return out;
}

class DownloaderTest : public WorldTest {
  protected:
    DownloaderTest()
        : base_(fs::temp_directory_path() / ("gw_dl_" + std::to_string(::getpid()))),
          served_((fs::create_directories(base_ / "served"), fs::create_directories(base_ / "data"),
                   base_ / "served")),
          server_(HttpServerScript(), {served_.string()}) {
        Configure(false);
    }
    ~DownloaderTest() override {
        // The cache cleaning and other jobs of this test end before the next one plants its files.
        platform::FileWorker::Shared().WaitIdle();
        platform::ResetDevice();
        fs::remove_all(base_);
    }

    void Configure(bool offline) {
        platform::DeviceSetup setup;
        setup.productName = "Test";
        setup.offline = offline;
        setup.headless = true;
        setup.dataDirectory = base_ / "data";
        platform::GetDevice().Configure(setup);
    }

    fs::path Cache() const { return base_ / "data" / "Assets"; }
    std::string Link() const { return server_.Url("/files"); }

    // The downloader, with every event it raises recorded.
    AssetsDownloader& Downloader() {
        AssetsDownloader* downloader = AssetsDownloader::Instance();
        if (!subscribed_) {
            subscribed_ = true;
            downloader->downloadPartCompleted.Add(AssetsDownloader::DownloadEvent::Handler::From(
                [this](std::string path, AssetsDownloader::DatasRef d) {
                    completed_.emplace_back(path, d);
                }));
            downloader->downloadFailed.Add(AssetsDownloader::DownloadEvent::Handler::From(
                [this](std::string path, AssetsDownloader::DatasRef d) { failed_.emplace_back(path, d); }));
        }
        return *downloader;
    }

    size_t Events() const { return completed_.size() + failed_.size(); }
    // Runs frames until `count` events were raised in all.
    bool WaitForEvents(size_t count) {
        return RunFramesUntil([&] { return Events() >= count; });
    }
    // The paths the server was asked for.
    std::string Requests() const { return ReadAll(served_ / ".requests"); }

    fs::path base_;
    fs::path served_;
    LoopbackServer server_;
    bool subscribed_ = false;
    std::vector<std::pair<std::string, AssetsDownloader::DatasRef>> completed_;
    std::vector<std::pair<std::string, AssetsDownloader::DatasRef>> failed_;
};

}  // namespace test
