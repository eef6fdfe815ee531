/*
 * Checks how AssetsDownloader reads manifest texts and keeps its cache folder while it downloads a
 * list of packages and then the packages. DownloaderFlow writes manifests and archives into the
 * served folder, starts a download and runs until the event count has grown; a test then compares
 * the cache, the failures and the request log. A list has to be fetched first, because the object
 * it yields is passed to each package download and filled in by it. The two parameterised suites
 * begin with a cached version 1, offer version 2 with a fault, and require version 1 to survive.
 */
#include "promotion/assets_downloader.h"

#include <gtest/gtest.h>

#include <set>

#include "downloader_fixture.h"
#include "platform/core/log.h"
#include "platform/device/file_worker.h"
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
    // Reading a text compares nothing with the cache, so the flag stays off; it is the list
    // download that turns it on.
    EXPECT_FALSE(datas.shouldUpdate);

    // In the texts written out here a version line and three empty lines come first, then four
    // lines for a package: dash, name, dash, value. Two packages thus make 4 + 2 * 4 = 12 lines,
    // and the empty rest after the last line feed is the 13th. Since fields are found by position,
    // two more line feeds are enough to refuse a list whose entries are all good.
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
        // Version -1 goes with an empty list, so a caller can't take up the entries that stood
        // before the bad line.
        EXPECT_EQ(read.version, -1) << bad.what;
        EXPECT_TRUE(read.datas.empty()) << bad.what;
    }
    EXPECT_EQ(AssetsDownloader::LoadManifest("").version, -1);
    // A carriage return before the line feed does not spoil the number, and the text after the
    // first line plays no part.
    EXPECT_EQ(AssetsDownloader::GetVersionText(VersionLine(42) + "\r\nrest"), 42);
    // The version has to stand on the first line: the leading line feed leaves that line empty,
    // which gives -1.
    EXPECT_EQ(AssetsDownloader::GetVersionText("\nManifestFileVersion: 4"), -1);
    EXPECT_EQ(AssetsDownloader::GetVersion("short"), -1);
}

// Serves a list of `packages` at version `listVersion`, each package at version `version`.
class DownloaderFlow : public DownloaderTest {
  protected:
    // Rewrites the served files, so a second call acts as a new release. An entry's value is its
    // position, as size() is taken before the entry goes in: alpha gets 0 and beta 1. Files of a
    // package left out of `packages` stay on the server, so a test that drops beta relies on the
    // list alone.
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

    // Notes the event count before starting, so events of earlier downloads can't end the wait.
    // EXPECT_TRUE is used because ASSERT_TRUE can't stand in a function that returns a value; the
    // result is null when no download has completed.
    AssetsDownloader::DatasRef FetchList() {
        const size_t before = Events();
        Downloader().DownloadListManifest(Link() + "/list.manifest", nullptr);
        EXPECT_TRUE(WaitForEvents(before + 1));
        return completed_.empty() ? nullptr : completed_.back().second;
    }

    // `folder` picks how the server answers: the package is taken from the folder its manifest
    // came from, so a fault folder makes the package fail while its manifest still arrives.
    // Success and failure both end the wait, so a test has to look at `failed_` to tell them
    // apart.
    void FetchPackage(const AssetsDownloader::DatasRef& datas, const std::string& name,
                      const std::string& folder = "/files") {
        const size_t before = Events();
        Downloader().DownloadBundleManifest(server_.Url(folder) + "/" + name + ".manifest", datas);
        EXPECT_TRUE(WaitForEvents(before + 1)) << name;
    }

    // The names in the cache folder (no partial, staged or held file may stay).
    std::set<std::string> CacheFiles() const {
        // A set, because the order in which a directory is walked is unspecified and the tests
        // compare the whole result.
        std::set<std::string> names;
        for (const auto& file : fs::directory_iterator(Cache()))
            names.insert(file.path().filename().string());
        return names;
    }
};

TEST_F(DownloaderFlow, DownloadsNewPackagesThenOpensThemFromTheCacheWithoutTheNetwork) {
    Serve(1, {"alpha", "beta"}, 5);
    auto list = FetchList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->shouldUpdate);
    FetchPackage(list, "alpha");
    ASSERT_EQ(failed_.size(), 0u);
    EXPECT_FALSE(fs::exists(Cache() / "list.manifest"));  // until beta is in too
    FetchPackage(list, "beta");
    ASSERT_EQ(failed_.size(), 0u);
    EXPECT_EQ(ReadAll(Cache() / "list.manifest"), ReadAll(served_ / "list.manifest"));
    const auto& alpha = list->datas[0];
    EXPECT_TRUE(alpha.isDone);
    EXPECT_EQ(alpha.version, 5);
    // 0 stands for no cached package; the second round below finds 5 here.
    EXPECT_EQ(alpha.oldVersion, 0);
    ASSERT_TRUE(alpha.bundle);
    EXPECT_EQ(alpha.bundle->GetAllAssetNames(),
              (std::vector<std::string>{"readme.txt", "Promo.prefab", "Second.prefab"}));
    // The archive holds two prefabs and the earlier one is taken; readme.txt comes first but is no
    // prefab.
    EXPECT_EQ(alpha.mainAssetPrefab, "Promo.prefab");
    std::string error;
    EXPECT_EQ(alpha.bundle->LoadBytes("readme.txt", error), "alpha v5");
    // The line feed in the pattern matters: it keeps the request for alpha.manifest from matching
    // as well.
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
    // The log was emptied above, so equality shows that neither alpha.manifest nor alpha was
    // requested.
    EXPECT_EQ(Requests(), "/files/list.manifest\n");
}

TEST_F(DownloaderFlow, ANewerListDeletesTheCachedPackagesItDrops) {
    Serve(1, {"alpha", "beta"}, 1);
    auto list = FetchList();
    FetchPackage(list, "alpha");
    FetchPackage(list, "beta");
    ASSERT_TRUE(fs::exists(Cache() / "beta") && fs::exists(Cache() / "beta.manifest"));
    Serve(2, {"alpha"}, 2);
    auto newer = FetchList();
    ASSERT_TRUE(newer && newer->shouldUpdate);
    // These checks follow the list's event without waiting for the file worker, so the removal has
    // to be done by the time the event is seen. alpha is still listed, so its old package stays
    // even though version 2 has not been fetched yet.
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
    // No frame is run between the two calls, so the first is still under way when the second comes
    // with the same address.
    Downloader().DownloadBundleManifest(Link() + "/alpha.manifest", list);
    Downloader().DownloadBundleManifest(Link() + "/alpha.manifest", list);
    ASSERT_TRUE(WaitForEvents(2));
    // The list raised event 1 and the package event 2. The additional frames give a surplus event
    // time to show up before the count is read.
    platform::Engine::Get().RunFrames(5);
    EXPECT_EQ(Events(), 2u);
}

// `name` becomes the suffix of the test, so it has to be made of characters GoogleTest accepts
// there, such as letters and digits. `kind` goes into the address between /fault/ and the file
// name.
struct ServerFault {
    const char* name;
    const char* kind;  // what the server answers for the package
};

class DownloaderFaults : public DownloaderFlow, public ::testing::WithParamInterface<ServerFault> {};

// A failed or capped package download keeps the cached package and manifest as they were.
TEST_P(DownloaderFaults, LeaveTheCachedCopyAndNoPartialFile) {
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
    // The cap is what ends the endless answer; the packages made by Serve are far smaller than
    // 100000 bytes.
    Downloader().maxPackageBytes = 100000;
    const size_t before = Events();
    Downloader().DownloadBundleManifest(
        server_.Url(std::string("/fault/") + GetParam().kind + "/alpha.manifest"), newer);
    ASSERT_TRUE(WaitForEvents(before + 1));
    ASSERT_EQ(failed_.size(), 1u);
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(ReadAll(Cache() / "alpha"), package);
    EXPECT_EQ(ReadAll(Cache() / "alpha.manifest"), manifest);
    EXPECT_TRUE(Downloader().CurrentDownloads().empty());
    // File work may still be queued, so the worker has to be idle before the folder is listed; a
    // leftover partial file would then show up as a fourth name.
    platform::FileWorker::Shared().WaitIdle();
    EXPECT_EQ(CacheFiles(), (std::set<std::string>{"alpha", "alpha.manifest", "list.manifest"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloaderFaults,
                         ::testing::Values(ServerFault{"NotFound", "status/404"},
                                           ServerFault{"ServerError", "status/500"},
                                           ServerFault{"Truncated", "truncated"},
                                           ServerFault{"Endless", "endless"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloaderFlow, ARefusedListChangesNothingAndFails) {
    Serve(1, {"alpha", "beta"}, 1);
    auto list = FetchList();
    FetchPackage(list, "alpha");
    FetchPackage(list, "beta");
    ASSERT_TRUE(fs::exists(Cache() / "list.manifest"));
    const auto before = Snapshot(Cache(), {});
    // The version is newer and two entries are good, yet the one name with a separator refuses the
    // whole list, so not even the good entries may touch the cache.
    WriteAll(served_ / "list.manifest", ListManifest(2, {{"alpha", 0}, {"beta", 1}, {"../gamma", 2}}));
    platform::log::Capture log;
    const size_t events = Events();
    Downloader().DownloadListManifest(Link() + "/list.manifest", nullptr);
    ASSERT_TRUE(WaitForEvents(events + 1));
    ASSERT_EQ(failed_.size(), 1u);
    EXPECT_TRUE(log.Contains("refused"));
    // The caller gets the cached list to go on with.
    ASSERT_TRUE(failed_.back().second);
    EXPECT_EQ(failed_.back().second->version, 1);
    platform::FileWorker::Shared().WaitIdle();
    // Compared once the file worker is idle, so that a late write or removal would be caught too.
    EXPECT_EQ(Snapshot(Cache(), {}), before);
}

// A package whose fetch failed is fetched again while the list keeps its version, and the list is
// stored only once all its packages are in.
TEST_F(DownloaderFlow, AFailedPackageIsFetchedAgainUnderTheSameList) {
    Serve(1, {"alpha", "beta"}, 1);
    auto list = FetchList();
    FetchPackage(list, "alpha");
    FetchPackage(list, "beta", "/fault/status/500");
    ASSERT_EQ(failed_.size(), 1u);
    EXPECT_FALSE(fs::exists(Cache() / "list.manifest"));
    auto again = FetchList();
    // The served version is still 1, so the number alone would say nothing new. The flag is set
    // because the list was not stored after beta failed.
    ASSERT_TRUE(again && again->shouldUpdate);
    FetchPackage(again, "alpha");
    FetchPackage(again, "beta");
    // This is still the failure of the first round, as `failed_` adds up over the test.
    ASSERT_EQ(failed_.size(), 1u);
    EXPECT_TRUE(again->datas[1].bundle);
    EXPECT_EQ(ReadAll(Cache() / "list.manifest"), ReadAll(served_ / "list.manifest"));
    auto last = FetchList();
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->shouldUpdate);
}

// The cache cleaner removes each unread file on its own: a manifest left without its package does
// not hold the package back.
TEST_F(DownloaderFlow, APackageRemovedBesideItsManifestIsFetchedAgain) {
    Serve(1, {"alpha"}, 1);
    FetchPackage(FetchList(), "alpha");
    fs::remove(Cache() / "alpha");
    // The list goes to version 2 but alpha stays at 1, the version in the manifest left in the
    // cache. Comparing versions alone would find nothing newer and try to open a package that is
    // gone.
    Serve(2, {"alpha"}, 1);
    auto newer = FetchList();
    FetchPackage(newer, "alpha");
    EXPECT_EQ(failed_.size(), 0u);
    ASSERT_TRUE(newer->datas[0].bundle);
    EXPECT_TRUE(fs::exists(Cache() / "alpha"));
}

// Flips the bytes at every `offset` after each signature `signature` in `archive`.
std::string Patched(std::string archive, std::string_view signature, size_t offset, size_t width) {
    // XOR with 0x5a changes a byte whatever it holds, which writing a fixed value would not
    // ensure. The caller has to pick an offset and width that stay inside the archive after each
    // hit.
    for (size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 1))
        for (size_t i = 0; i < width; ++i)
            archive[at + offset + i] = static_cast<char>(archive[at + offset + i] ^ 0x5a);
    return archive;
}

// `make` is a plain function pointer, so the lambdas below can't capture anything; they get the
// scratch folder as their argument and return the bytes to serve.
struct BrokenPackage {
    const char* name;
    std::string (*make)(const fs::path& scratch);
};

class DownloaderBrokenPackages : public DownloaderFlow,
                                 public ::testing::WithParamInterface<BrokenPackage> {};

// A package served whole with status 200 that is no sound archive is refused before it replaces
// anything: the cached package, its manifest and the list stay, and the package fails.
TEST_P(DownloaderBrokenPackages, AreRefusedAndKeepTheCachedPackage) {
    Serve(1, {"alpha"}, 1);
    auto list = FetchList();
    FetchPackage(list, "alpha");
    const auto before = Snapshot(Cache(), {});
    Serve(2, {"alpha"}, 2);
    // Kept so that the sound package can be served again at the end under the same list.
    const std::string good = ReadAll(served_ / "alpha");
    WriteAll(served_ / "alpha", GetParam().make(base_ / "zip"));
    // This is 4 MiB, half of what the Bomb case unpacks to; the contents in the other cases come
    // to about 3000 bytes or none, so they have to be refused for other reasons.
    Downloader().maxUnpackedBytes = 4u << 20;
    auto newer = FetchList();
    ASSERT_TRUE(newer && newer->shouldUpdate);
    {
        platform::log::Capture log;
        FetchPackage(newer, "alpha");
        ASSERT_EQ(failed_.size(), 1u);
        EXPECT_TRUE(log.Contains("'alpha' is refused: ")) << testing::PrintToString(log.Lines());
    }
    EXPECT_FALSE(newer->datas[0].bundle);
    platform::FileWorker::Shared().WaitIdle();
    EXPECT_EQ(Snapshot(Cache(), {}), before);

    // Served sound, the same list's package comes in.
    WriteAll(served_ / "alpha", good);
    // `newer` is used again, so a refusal must leave its entry open for another try. The failure
    // count stays at 1, and the old version is 1 because the cached package was kept.
    FetchPackage(newer, "alpha");
    ASSERT_EQ(failed_.size(), 1u);
    ASSERT_TRUE(newer->datas[0].bundle);
    EXPECT_EQ(newer->datas[0].version, 2);
    EXPECT_EQ(newer->datas[0].oldVersion, 1);
}

// The valid archive that four of the cases spoil, so that each of them has one kind of fault.
std::string SoundZip(const fs::path& scratch) {
    return MakeZip(scratch, {{"Promo.prefab", "{}"}, {"readme.txt", std::string(3000, 'r')}});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloaderBrokenPackages,
    ::testing::Values(BrokenPackage{"CutDirectory",
                                    [](const fs::path& z) {
                                        const std::string zip = SoundZip(z);
                                        // A ZIP end record without a comment takes 22 bytes, so
                                        // cutting 40 removes it and reaches into the directory
                                        // before it.
                                        return zip.substr(0, zip.size() - 40);
                                    }},
                      BrokenPackage{"GarbageDirectory",
                                    [](const fs::path& z) {
                                        std::string zip = SoundZip(z);
                                        // Overwrites everything from the first directory record up
                                        // to the end record. The end record itself stays whole, so
                                        // it still points at a directory, which now holds nothing
                                        // but the letter x.
                                        const size_t directory = zip.find("PK\x01\x02");
                                        const size_t end = zip.find("PK\x05\x06");
                                        for (size_t i = directory; i < end; ++i)
                                            zip[i] = 'x';
                                        return zip;
                                    }},
                      BrokenPackage{"WrongCrc",
                                    [](const fs::path& z) {
                                        // In the ZIP format the CRC starts at byte 14 of a local
                                        // header and at byte 16 of a directory record. Both are
                                        // changed in the same way, so comparing the two records
                                        // with each other is not enough to find the fault.
                                        return Patched(Patched(SoundZip(z), "PK\x03\x04", 14, 1),
                                                       "PK\x01\x02", 16, 1);
                                    }},
                      BrokenPackage{"SizeThatLies",
                                    [](const fs::path& z) {
                                        // The unpacked size starts at byte 22 of a local header
                                        // and at byte 24 of a directory record. Changing its
                                        // lowest byte turns 2 into 88 and 3000 into 3042 in the
                                        // directory, while the data stays as it was.
                                        return Patched(Patched(SoundZip(z), "PK\x03\x04", 22, 1),
                                                       "PK\x01\x02", 24, 1);
                                    }},
                      BrokenPackage{"TooManyEntries",
                                    [](const fs::path& z) {
                                        std::vector<std::pair<std::string, std::string>> entries;
                                        // Runs from 0 to 4096 inclusive, which makes 4097 entries.
                                        // They are all empty, so the number of entries has to be
                                        // the reason for the refusal and not the unpacked size.
                                        for (int i = 0; i <= 4096; ++i)
                                            entries.emplace_back(std::to_string(i), "");
                                        return MakeZip(z, entries);
                                    }},
                      BrokenPackage{"Bomb",
                                    [](const fs::path& z) {
                                        // 8 MiB of zero bytes in an otherwise sound archive: what
                                        // is wrong with it is the unpacked size, twice the limit
                                        // set in the test.
                                        return MakeZip(z, {{"zeros.bin", std::string(8u << 20, '\0')}});
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
