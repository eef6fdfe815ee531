/*
 * Drives the downloader's cache through a loopback server and a temporary folder: what a start
 * deletes, how a download queues behind that cleaning, what works offline, and what bad names,
 * archives and links can reach. The fixture starts each case online, and the first `Downloader()`
 * call is what sets the cleaning going, so files, ages and the offline switch must be in place
 * before it. Cleaning happens on the shared file worker, so a case waits for it to go idle before
 * looking at the disk. Downloads advance only while frames run, and their outcomes gather in
 * `completed_` and `failed_`.
 */
#include <gtest/gtest.h>

#include "downloader_fixture.h"
#include "held_worker.h"
#include "platform/core/log.h"
#include "platform/device/file_worker.h"
#include "platform/web/url_escape.h"
#include "promotion/file_handler.h"

namespace {

using namespace test;
using Orvelle::Bellmast::FileHandler;

class CacheCleaning : public DownloaderTest {
  protected:
    // Old and recent files in the cache and a sub-folder of it.
    void PlantFiles() {
        fs::create_directories(Cache() / "sub");
        for (const fs::path& folder : {Cache(), Cache() / "sub"}) {
            WriteAll(folder / "old.bin", "old");
            WriteAll(folder / "recent.bin", "recent");
            // The two ages sit on either side of the seven-day limit, 7.5 days just past it and
            // 6.9 just short. The age is set after the write because the file must exist by then,
            // and creating it stamps it with the current time.
            SetAccessedDaysAgo(folder / "old.bin", 7.5);
            SetAccessedDaysAgo(folder / "recent.bin", 6.9);
        }
    }
};

TEST_F(CacheCleaning, AnOnlineStartDeletesFilesUnreadForMoreThanAWeekAndKeepsFolders) {
    PlantFiles();
    fs::create_directories(base_ / "outside");
    WriteAll(base_ / "outside/old.bin", "outside");
    // Thirty days is far past the limit, so this file can survive only because the walk stays out
    // of the link, not because of its age.
    SetAccessedDaysAgo(base_ / "outside/old.bin", 30);
    fs::create_directory_symlink(base_ / "outside", Cache() / "linked");
    Downloader();
    platform::FileWorker::Shared().WaitIdle();
    for (const fs::path& folder : {Cache(), Cache() / "sub"}) {
        EXPECT_FALSE(fs::exists(folder / "old.bin")) << folder;
        EXPECT_TRUE(fs::exists(folder / "recent.bin")) << folder;
    }
    EXPECT_TRUE(fs::is_directory(Cache() / "sub"));
    EXPECT_TRUE(fs::exists(base_ / "outside/old.bin"));  // the link is not followed
}

TEST_F(CacheCleaning, AnOfflineStartDeletesNothing) {
    PlantFiles();
    // Replaces the online setup made by the fixture's constructor. It has to come before the first
    // `Downloader()` call, as the choice to clean is made at the start.
    Configure(true);
    EXPECT_FALSE(platform::GetDevice().IsInternetReachable());
    Downloader();
    // Without this wait the checks could pass merely because a queued walk had not run yet.
    platform::FileWorker::Shared().WaitIdle();
    EXPECT_TRUE(fs::exists(Cache() / "old.bin"));
    EXPECT_TRUE(fs::exists(Cache() / "sub/old.bin"));
}

// The walk runs on the file worker, not in the frame that made the downloader, and a download
// started at once waits for it: the cleaner takes the old cached copy of a package, never the copy
// fetched in its place.
TEST_F(CacheCleaning, CleansOnTheFileWorkerBeforeADownloadStartedAtOnceTouchesTheCache) {
    PlantFiles();
    WriteAll(Cache() / "pkg", MakeZip(base_ / "zip", {{"a.txt", "old"}}));
    WriteAll(Cache() / "pkg.manifest", VersionLine(1) + "\n");
    // Both halves of the cached package are past the limit, so the cleaner may take them. The
    // cached copy is version 1 and the served one version 2, which tells the checks below which of
    // them survived.
    SetAccessedDaysAgo(Cache() / "pkg", 8);
    SetAccessedDaysAgo(Cache() / "pkg.manifest", 8);
    WriteAll(served_ / "pkg", MakeZip(base_ / "zip", {{"a.txt", "new"}}));
    WriteAll(served_ / "pkg.manifest", VersionLine(2) + "\n");
    auto datas = std::make_shared<AssetsDownloader::DownloadDatas>();
    datas->shouldUpdate = true;
    datas->datas.resize(1);
    datas->datas[0].name = "pkg";
    {
        // The worker is held for this scope only. Closing the scope releases it, so the walk and
        // the download's own file work both run after the request was made.
        test::HeldWorker held;
        Downloader().DownloadBundleManifest(Link() + "/pkg.manifest", datas);
        EXPECT_TRUE(fs::exists(Cache() / "old.bin"));  // not walked inside the frame
        // The condition never holds, so frames run for the whole 0.2 limit.
        RunFramesUntil([] { return false; }, 0.2);     // the manifest arrives meanwhile
    }
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(completed_.size(), 1u);
    EXPECT_EQ(datas->datas[0].version, 2);
    EXPECT_EQ(ReadAll(Cache() / "pkg.manifest"), VersionLine(2) + "\n");
    EXPECT_EQ(ReadAll(Cache() / "pkg"), ReadAll(served_ / "pkg"));
    // The other old files must be gone too, which shows that the walk was carried out and not
    // dropped in favour of the download.
    for (const fs::path& folder : {Cache(), Cache() / "sub"}) {
        EXPECT_FALSE(fs::exists(folder / "old.bin")) << folder;
        EXPECT_TRUE(fs::exists(folder / "recent.bin")) << folder;
    }
}

// Offline, the network is never asked: a list fails at once, a cached package still opens.
TEST_F(CacheCleaning, OfflineRequestsFailWithoutTheNetworkAndTheCacheStillServes) {
    Configure(true);
    WriteAll(Cache().parent_path() / "probe", "");
    fs::create_directories(Cache());
    WriteAll(Cache() / "pkg", MakeZip(base_ / "zip", {{"a.txt", "a"}}));
    WriteAll(Cache() / "pkg.manifest", VersionLine(3) + "\n");
    platform::log::Capture log;
    Downloader().DownloadListManifest(Link() + "/list.manifest", nullptr);
    auto datas = std::make_shared<AssetsDownloader::DownloadDatas>();
    datas->datas.resize(1);
    datas->datas[0].name = "pkg";
    Downloader().DownloadBundleManifest(Link() + "/pkg.manifest", datas);
    // One event from each request: the list must land in `failed_`, which leaves the package's
    // event for `completed_`.
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(failed_.size(), 1u);
    EXPECT_TRUE(log.Contains("not reachable"));
    EXPECT_TRUE(datas->datas[0].isDone);
    EXPECT_EQ(datas->datas[0].version, 3);
    // The server keeps the paths it was asked for in this file, so its absence means that no
    // request arrived.
    EXPECT_FALSE(fs::exists(served_ / ".requests"));
}

// Works without the fixture, in a folder named after the process id so that parallel runs do not
// meet. Only non-fatal checks are used, so the removal at the end is reached even when one of them
// fails.
TEST(FileHandlerLinks, NeverReadOrWriteThroughALink) {
    const fs::path base = fs::temp_directory_path() / ("gw_fh_" + std::to_string(::getpid()));
    fs::create_directories(base);
    WriteAll(base / "target.txt", "secret");
    fs::create_symlink(base / "target.txt", base / "link.txt");
    platform::log::Capture log;
    EXPECT_EQ(FileHandler::ReadFile((base / "link.txt").string()), "");
    EXPECT_TRUE(FileHandler::ReadBytes((base / "link.txt").string()).empty());
    // The last argument chooses between replacing (false) and appending (true). Replacing must
    // swap the link itself for a plain file, not write into what it points at.
    FileHandler::WriteFile((base / "link.txt").string(), "new", false);
    EXPECT_EQ(ReadAll(base / "target.txt"), "secret");
    EXPECT_EQ(ReadAll(base / "link.txt"), "new");  // the link was replaced by a file
    EXPECT_FALSE(fs::is_symlink(base / "link.txt"));
    fs::create_symlink(base / "target.txt", base / "append.txt");
    FileHandler::WriteFile((base / "append.txt").string(), "more", true);
    EXPECT_EQ(ReadAll(base / "target.txt"), "secret");
    // Appending to a file that does not exist creates it, so "a" and then "b" read back as "ab".
    FileHandler::WriteFile((base / "plain.txt").string(), "a", true);
    FileHandler::WriteFile((base / "plain.txt").string(), "b", true);
    EXPECT_EQ(FileHandler::ReadFile((base / "plain.txt").string()), "ab");
    // A missing file reads as empty text, just as a refused link does, so a caller cannot tell the
    // two apart by the result.
    EXPECT_EQ(FileHandler::ReadFile((base / "missing.txt").string()), "");
    fs::remove_all(base);
}

// Hostile names from a manifest, and hostile archives, never touch anything outside the cache.
class HostileContent : public DownloaderTest {};

// Pairs each name with each archive shape, 14 × 5 = 70 rounds, and compares a snapshot of
// everything around the cache before and after. The entry `../../escape.txt`, resolved from
// `data/Assets`, would land directly in `base_`, which the snapshot covers.
TEST_F(HostileContent, NothingOutsideTheCacheIsTouched) {
    const std::vector<std::string> names = {
        "../escape",  "..",       ".",         "a/b",     "/etc/passwd",         "a\\b",   "C:evil",
        "dots..dots", "ctl\x01x", "tab\tname", "del\x7f", std::string(300, 'n'), "linked", "plain",
    };
    const std::string bomb(8u << 20, '\0');  // unpacks far beyond the package cap below
    // Filled from a fixed seed, so the bytes are the same on every run. The unsigned product wraps
    // and its top eight bits become the character: the first step gives 1103527590, and shifted
    // right by 24 that is 65, an 'A'. A zip keeps its directory at the end, so cutting at 3000 of
    // more than 5000 bytes removes it.
    std::string noise(5000, ' ');            // does not compress, so a cut archive loses its directory
    unsigned seed = 1;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    const std::vector<std::pair<std::string, std::string>> shapes = {
        {"escaping entries", MakeZip(base_ / "zip", {{"../../escape.txt", "x"}, {"/abs.txt", "y"}})},
        {"decompression bomb", MakeZip(base_ / "zip", {{"zeros.bin", bomb}})},
        {"not an archive", "this is no zip archive"},
        {"empty", ""},
        {"truncated archive", MakeZip(base_ / "zip", {{"a.prefab", noise}}).substr(0, 3000)},
    };
    fs::create_directories(Cache());
    fs::create_directories(base_ / "outside");
    WriteAll(base_ / "outside/target.txt", "keep me");
    WriteAll(base_ / "escape", "keep me too");
    platform::log::Capture log;
    AssetsDownloader& downloader = Downloader();
    downloader.maxPackageBytes = 4u << 20;
    downloader.maxUnpackedBytes = 4u << 20;
    size_t cases = 0;
    for (const auto& name : names) {
        for (const auto& [shape, bytes] : shapes) {
            SCOPED_TRACE(name + " x " + shape);
            ++cases;
            std::error_code ignored;
            // An earlier round may have put a file in place of the link, and creating a link over
            // an existing name throws, so it is made afresh each time.
            fs::remove(Cache() / "linked", ignored);
            fs::create_symlink(base_ / "outside/target.txt", Cache() / "linked");
            // The name the test itself can write under. Names with a slash or backslash, the dot
            // names and the one with \x01 become "served", so `a/b` does, while `plain` stays as
            // it is.
            const std::string safeName = name.find_first_of("/\\") == std::string::npos && name != "." &&
                                                 name != ".." && name.find('\x01') == std::string::npos
                                             ? name
                                             : "served";
            // The version rises each round, from 1 to 70, so nothing cached by an earlier round
            // carries the current number.
            WriteAll(served_ / "list.manifest", ListManifest(cases, {{name, 1}}));
            // Names that are too long for a file name or hold a tab or DEL get no served files, so
            // the server has nothing to give for them.
            if (safeName.size() < 200 && safeName.find_first_of("\t\x7f") == std::string::npos) {
                WriteAll(served_ / (safeName + ".manifest"), VersionLine(static_cast<int>(cases)) + "\n");
                WriteAll(served_ / safeName, bytes);
            }
            // Taken after the served files are written and with the cache left out, since both are
            // meant to change.
            const auto before = Snapshot(base_, {Cache(), served_});
            const size_t events = Events();
            downloader.DownloadListManifest(Link() + "/list.manifest", nullptr);
            ASSERT_TRUE(WaitForEvents(events + 1));
            // The caller's own list names the package as the manifest did, refused or not.
            auto datas = std::make_shared<AssetsDownloader::DownloadDatas>();
            datas->shouldUpdate = true;
            datas->datas.resize(1);
            datas->datas[0].name = name;
            // Asked for twice, once with the name escaped for the address and once raw, so that
            // both spellings are tried.
            downloader.DownloadBundleManifest(Link() + "/" + platform::EscapeUrl(name) + ".manifest", datas);
            downloader.DownloadBundleManifest(Link() + "/" + name + ".manifest", datas);
            // Waits for the running downloads to end instead of for a number of events, so
            // accepted and refused names need no separate counts.
            ASSERT_TRUE(RunFramesUntil([&] { return downloader.CurrentDownloads().empty(); }));
            EXPECT_EQ(Snapshot(base_, {Cache(), served_}), before);
            EXPECT_EQ(ReadAll(base_ / "outside/target.txt"), "keep me");
            // A null bundle is a valid outcome here: the package was refused or did not open.
            if (datas->datas[0].bundle) {
                // Only a well-named package opens, and only a sound archive has entries; reading
                // them stays in memory.
                const auto& assets = datas->datas[0].bundle->GetAllAssetNames();
                EXPECT_EQ(assets.size(), shape == "escaping entries" ? 2u : 0u);
                std::string error;
                for (const auto& asset : assets)
                    EXPECT_TRUE(datas->datas[0].bundle->LoadBytes(asset, error).has_value()) << error;
            }
        }
    }
    // Guards against a shortened list of names or shapes making the loops pass with little tried.
    EXPECT_GE(cases, 50u);
    for (const auto& entry : fs::directory_iterator(Cache()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
}

}  // namespace
