/*
 * Tests the downloader from manifest text to cached package. The first test feeds strings straight
 * to the parser; the others publish files on a local test server, fetch the list manifest, then
 * pass the resulting datas on to fetch a package's own manifest and the package. That order
 * matters, because the package result is written into the list's entry. Expectations cover the
 * datas, the files in the cache and the requests the server saw, including versions already
 * cached, packages dropped from the list, repeated requests and server faults.
 */
#include "promotion/assets_downloader.h"

#include <gtest/gtest.h>

#include "downloader_fixture.h"
#include "platform/core/log.h"
#include "promotion/file_handler.h"

namespace {

using namespace test;
using Datas = AssetsDownloader::DownloadDatas;

TEST(ManifestText, ListsAreReadByPositionAndRefusedWholeWhenBad) {
    const std::string list = ListManifest(3, {{"first", 10}, {"second", 20}});  // 13 lines
    const Datas datas = AssetsDownloader::LoadManifest(list);
    EXPECT_EQ(datas.version, 3);
    ASSERT_EQ(datas.datas.size(), 2u);
    EXPECT_EQ(datas.datas[0].name, "first");
    EXPECT_EQ(datas.datas[1].value, 20);
    EXPECT_FALSE(datas.shouldUpdate);

    // Each row breaks one rule. The name rules matter because a package's name is also its file
    // name in the cache folder, so a separator or ".." would point outside it.
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"three line feeds at the end", list + "\n\n"},
        {"a short version line", "Version: 3\n"},
        {"a version that is no number", "ManifestFileVersion: three\n"},
        {"a name line without colon", VersionLine(1) + "\n\n\n\n-\nName a\n-\nValue: 1\n"},
        {"a value that is no number", VersionLine(1) + "\n\n\n\n-\nName: a\n-\nValue: x\n"},
        {"a name with a separator", ListManifest(1, {{"../up", 1}})},
        {"a name that is a folder", ListManifest(1, {{"..", 1}})},
        {"a name with a control character", ListManifest(1, {{"a\x01", 1}})},
        {"a name that is too long", ListManifest(1, {{std::string(200, 'n'), 1}})},
    };
    for (const auto& bad : refused) {
        const Datas read = AssetsDownloader::LoadManifest(bad.text);
        // Version -1 with no entries is the answer for a refused list, so a caller never sees part
        // of one.
        EXPECT_EQ(read.version, -1) << bad.what;
        EXPECT_TRUE(read.datas.empty()) << bad.what;
    }
    EXPECT_EQ(AssetsDownloader::LoadManifest("").version, -1);
    // The number ends at the line break, and a carriage return before it is tolerated.
    EXPECT_EQ(AssetsDownloader::GetVersionText(VersionLine(42) + "\r\nrest"), 42);
    // The version has to be on the very first line; the same text one line further down does not
    // count.
    EXPECT_EQ(AssetsDownloader::GetVersionText("\nManifestFileVersion: 4"), -1);
    EXPECT_EQ(AssetsDownloader::GetVersion("short"), -1);
}

// Serves a list of `packages` at version `listVersion`, each package at version `version`.
class DownloaderFlow : public DownloaderTest {
  protected:
    // Publishes by overwriting, so a second call with a higher version acts as a new release.
    // Files of packages no longer named stay on the server; only the list stops mentioning them.
    // Entry values are simply 0, 1, 2 in order.
    void Serve(int listVersion, const std::vector<std::string>& packages, int version) {
        std::vector<std::pair<std::string, int>> entries;
        for (const auto& name : packages) {
            entries.emplace_back(name, static_cast<int>(entries.size()));
            WriteAll(served_ / (name + ".manifest"), VersionLine(version) + "\nrest\n");
            WriteAll(served_ / name,
                     MakeZip(base_ / "zip", {{"readme.txt", name + " v" + std::to_string(version)},
                                             {"Promo.prefab", "{}"},
                                             {"Second.prefab", "{}"}}));
        }
        WriteAll(served_ / "list.manifest", ListManifest(listVersion, entries));
    }

    // Counts events before the request so that the wait ends on the next new one, whether it
    // succeeded or failed. Returns the latest completed datas, or null if nothing has completed
    // yet.
    AssetsDownloader::DatasRef FetchList() {
        const size_t before = Events();
        Downloader().DownloadListManifest(Link() + "/list.manifest", nullptr);
        EXPECT_TRUE(WaitForEvents(before + 1));
        return completed_.empty() ? nullptr : completed_.back().second;
    }

    // Asks for the package's manifest only; the downloader goes on to the package itself and fills
    // in the matching entry of datas, which the tests then read.
    void FetchPackage(const AssetsDownloader::DatasRef& datas, const std::string& name) {
        const size_t before = Events();
        Downloader().DownloadBundleManifest(Link() + "/" + name + ".manifest", datas);
        EXPECT_TRUE(WaitForEvents(before + 1)) << name;
    }
};

TEST_F(DownloaderFlow, DownloadsNewPackagesThenOpensThemFromTheCacheWithoutTheNetwork) {
    Serve(1, {"alpha", "beta"}, 5);
    auto list = FetchList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->shouldUpdate);
    // The list is cached byte for byte, and the next fetch is judged against that copy.
    EXPECT_EQ(ReadAll(Cache() / "list.manifest"), ReadAll(served_ / "list.manifest"));
    FetchPackage(list, "alpha");
    ASSERT_EQ(failed_.size(), 0u);
    const auto& alpha = list->datas[0];
    EXPECT_TRUE(alpha.isDone);
    EXPECT_EQ(alpha.version, 5);
    // An old version of 0 means that nothing was cached for this package before.
    EXPECT_EQ(alpha.oldVersion, 0);
    ASSERT_TRUE(alpha.bundle);
    EXPECT_EQ(alpha.bundle->GetAllAssetNames(),
              (std::vector<std::string>{"readme.txt", "Promo.prefab", "Second.prefab"}));
    // The archive holds two prefabs, and the first in archive order becomes the main one.
    EXPECT_EQ(alpha.mainAssetPrefab, "Promo.prefab");
    std::string error;
    EXPECT_EQ(alpha.bundle->LoadBytes("readme.txt", error), "alpha v5");
    // The line feed in the search text matters: without it, the request for alpha.manifest would
    // match as well.
    EXPECT_NE(Requests().find("/files/alpha\n"), std::string::npos);  // same folder of the same server
    EXPECT_TRUE(Downloader().CurrentDownloads().empty());

    // The same version again: nothing newer, so the package opens from the cache alone.
    WriteAll(served_ / ".requests", "");
    auto again = FetchList();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->shouldUpdate);
    FetchPackage(again, "alpha");
    EXPECT_EQ(failed_.size(), 0u);
    EXPECT_TRUE(again->datas[0].isDone);
    EXPECT_EQ(again->datas[0].oldVersion, 5);
    // The list is the sole request: with no newer list, not even the package's manifest is fetched
    // again.
    EXPECT_EQ(Requests(), "/files/list.manifest\n");
}

TEST_F(DownloaderFlow, ANewerListDeletesTheCachedPackagesItDrops) {
    Serve(1, {"alpha", "beta"}, 1);
    auto list = FetchList();
    FetchPackage(list, "alpha");
    FetchPackage(list, "beta");
    ASSERT_TRUE(fs::exists(Cache() / "beta") && fs::exists(Cache() / "beta.manifest"));
    // Beta's files are still on the server, so its removal from the cache can only come from the
    // new list leaving it out.
    Serve(2, {"alpha"}, 2);
    auto newer = FetchList();
    ASSERT_TRUE(newer && newer->shouldUpdate);
    // The dropped package is gone as soon as the list has completed, before any package is
    // fetched, while alpha's older copy stays until its replacement arrives.
    EXPECT_FALSE(fs::exists(Cache() / "beta"));
    EXPECT_FALSE(fs::exists(Cache() / "beta.manifest"));
    EXPECT_TRUE(fs::exists(Cache() / "alpha"));
    FetchPackage(newer, "alpha");
    EXPECT_EQ(newer->datas[0].oldVersion, 1);
    EXPECT_EQ(newer->datas[0].version, 2);
}

TEST_F(DownloaderFlow, ASecondRequestForAUrlInProgressRaisesNoEvent) {
    Serve(1, {"alpha"}, 1);
    auto list = FetchList();
    Downloader().DownloadBundleManifest(Link() + "/alpha.manifest", list);
    Downloader().DownloadBundleManifest(Link() + "/alpha.manifest", list);
    // Two events in all: one for the list and one for the package, although the package was asked
    // for twice.
    ASSERT_TRUE(WaitForEvents(2));
    // Extra frames give a late second event the chance to appear before the count is checked.
    platform::Engine::Get().RunFrames(5);
    EXPECT_EQ(Events(), 2u);
}

struct ServerFault {
    const char* name;
    // Used as part of the URL path: "status/404" gives /fault/status/404/alpha.manifest.
    const char* kind;  // what the server answers for the package
};

class DownloaderFaults : public DownloaderFlow, public ::testing::WithParamInterface<ServerFault> {};

// A failed or capped package download keeps the cached package and manifest as they were.
TEST_P(DownloaderFaults, LeaveTheCachedCopyAndNoPartialFile) {
    // A clean version 1 fills the cache first, so there is a real copy for the failed update to
    // preserve.
    Serve(1, {"alpha"}, 1);
    auto list = FetchList();
    FetchPackage(list, "alpha");
    const std::string package = ReadAll(Cache() / "alpha");
    const std::string manifest = ReadAll(Cache() / "alpha.manifest");
    Serve(2, {"alpha"}, 2);
    auto newer = FetchList();
    ASSERT_TRUE(newer && newer->shouldUpdate);
    // The package manifest is served as usual; the package beside it answers with the fault.
    platform::log::Capture log;
    // Lowered for the test so that the endless answer is cut off at 100000 bytes.
    Downloader().maxPackageBytes = 100000;
    const size_t before = Events();
    Downloader().DownloadBundleManifest(
        server_.Url(std::string("/fault/") + GetParam().kind + "/alpha.manifest"), newer);
    ASSERT_TRUE(WaitForEvents(before + 1));
    ASSERT_EQ(failed_.size(), 1u);
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(ReadAll(Cache() / "alpha"), package);
    // The manifest must stay at version 1 along with the package. Had it alone been replaced, the
    // cache would record the old package as version 2.
    EXPECT_EQ(ReadAll(Cache() / "alpha.manifest"), manifest);
    // Data on its way in goes to a ".part" file, which must not be left behind after a failure.
    EXPECT_FALSE(fs::exists(Cache() / "alpha.part"));
    EXPECT_TRUE(Downloader().CurrentDownloads().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloaderFaults,
                         ::testing::Values(ServerFault{"NotFound", "status/404"},
                                           ServerFault{"ServerError", "status/500"},
                                           ServerFault{"Truncated", "truncated"},
                                           ServerFault{"Endless", "endless"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
