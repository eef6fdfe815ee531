/*
 * Runs AssetsResources on scene objects against the test server and checks which files end up in
 * the cache, how often it loads and which flags it leaves. Make sets a component up on an inactive
 * object and then activates it, which gets the download going; WaitLoads runs frames until enough
 * loads have been counted. A load thus serves as the signal that a round is over, whether its
 * files arrived or not.
 */
#include "promotion/assets_resources.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "promotion_fixture.h"

namespace {

using namespace test;
using Orvelle::Bellmast::AssetsResources;

// Counts its loads: the contract is one Load() at the end of every download.
class CountedResources : public AssetsResources {
  public:
    int loads = 0;
    void Load() override {
        ++loads;
        AssetsResources::Load();
    }
};

class Resources : public PromotionTest {
  protected:
    // The object stays inactive until the files and the link are set, because activation starts
    // the download and needs both.
    CountedResources& Make(std::vector<std::string> files) {
        AssetsDownloader::Instance();  // the cache folder
        platform::SceneObject& object = platform::SceneObject::Create("item");
        object.SetActive(false);
        auto& resources = object.AddComponent<CountedResources>();
        resources.files = std::move(files);
        resources.SetLink(Link() + "/");
        object.SetActive(true);
        return resources;
    }
    // More loads than asked for are accepted too, so a test that must rule out a surplus load
    // compares the count itself afterwards.
    bool WaitLoads(const CountedResources& resources, int loads) {
        return RunFramesUntil([&] { return resources.loads >= loads; });
    }
};

TEST_F(Resources, FilesArriveInTheCacheAndAFailedOneKeepsItsOldCopy) {
    WriteAll(served_ / "picture.png", "picture v1");
    platform::log::Capture log;
    CountedResources& resources = Make({"picture.png", "missing%20one.png"});
    // Written before any frame is run, so the fetch that fails later finds an old copy in place.
    WriteAll(Cache() / "missing%20one.png", "kept");
    ASSERT_TRUE(WaitLoads(resources, 1));
    platform::Engine::Get().RunFrames(3);

    EXPECT_EQ(resources.loads, 1) << "one load at the end";
    EXPECT_TRUE(resources.loaded);
    EXPECT_FALSE(resources.mustRedownload) << "one file that arrived is enough";
    EXPECT_EQ(ReadAll(Cache() / "picture.png"), "picture v1");
    EXPECT_EQ(ReadAll(Cache() / "missing%20one.png"), "kept");
    EXPECT_FALSE(fs::exists(Cache() / "missing%20one.png.part"));
    EXPECT_TRUE(log.Contains("Couldn't load file '" + Link() + "/missing one.png'")) << "the address decoded";

    // A new version: the old files go (on the file worker), the new ones come.
    WriteAll(served_ / "picture.png", "picture v2");
    resources.SetVersionDifference(1);
    // No frame has run since the call, so both flags have to change within it.
    EXPECT_FALSE(resources.loaded);
    EXPECT_TRUE(resources.mustRedownload);
    platform::FileWorker::Shared().WaitIdle();
    EXPECT_FALSE(fs::exists(Cache() / "picture.png"));
    // This copy goes although the server has nothing to replace it: a new version removes the old
    // files first, while the failed fetch above left them alone.
    EXPECT_FALSE(fs::exists(Cache() / "missing%20one.png"));
    ASSERT_TRUE(WaitLoads(resources, 2));
    EXPECT_EQ(ReadAll(Cache() / "picture.png"), "picture v2");

    // The same version: loaded from the cache at once, nothing fetched.
    const std::string asked = Requests();
    resources.SetVersionDifference(0);
    // Again no frame has run, so the third load has to happen inside SetVersionDifference.
    EXPECT_EQ(resources.loads, 3);
    EXPECT_FALSE(resources.mustRedownload);
    platform::Engine::Get().RunFrames(3);
    EXPECT_EQ(Requests(), asked);
}

TEST_F(Resources, NothingArrivesWhenEveryFetchFailsOrTheDeviceIsOffline) {
    WriteAll(served_ / "picture.png", "picture");
    {
        platform::log::Capture log;
        CountedResources& resources = Make({"absent.png"});
        ASSERT_TRUE(WaitLoads(resources, 1));
        EXPECT_TRUE(resources.mustRedownload);
        EXPECT_TRUE(resources.loaded) << "loads in any case";
    }
    Configure(true);
    platform::log::Capture log;
    CountedResources& offline = Make({"picture.png"});
    ASSERT_TRUE(WaitLoads(offline, 1));
    EXPECT_TRUE(offline.mustRedownload);
    // The server does have picture.png, so its absence comes from being offline and not from a
    // missing file.
    EXPECT_FALSE(fs::exists(Cache() / "picture.png"));
    EXPECT_TRUE(log.Contains("the internet is not reachable"));
}

TEST_F(Resources, ADownloadStoppedByDeactivationLetsTheNextOneStart) {
    WriteAll(served_ / "picture.png", "picture");
    CountedResources& resources = Make({"picture.png"});
    platform::Engine::Get().RunFrame();  // the download has begun
    ASSERT_TRUE(resources.started);
    resources.GetSceneObject().SetActive(false);
    // The flag has to fall with the deactivation; if it stayed set, the next activation would look
    // as if a download were already running.
    EXPECT_FALSE(resources.started);
    resources.GetSceneObject().SetActive(true);
    ASSERT_TRUE(WaitLoads(resources, 1));
    EXPECT_EQ(ReadAll(Cache() / "picture.png"), "picture");
}

TEST_F(Resources, NamesThatAreNotPlainFileNamesAreNeverFetchedStoredOrDeleted) {
    WriteAll(served_ / "plain.png", "plain");
    AssetsDownloader::Instance();
    // Things a hostile name could reach: a file beside the cache, and one behind a link inside it.
    WriteAll(base_ / "data" / "escape.png", "outside");
    WriteAll(base_ / "target.png", "outside");
    // Writing through this link would change target.png, which lies outside the cache and is
    // therefore part of the snapshot.
    fs::create_symlink(base_ / "target.png", Cache() / "linked.png");
    WriteAll(served_ / "linked.png", "served");
    const auto before = Snapshot(base_, {Cache(), served_});

    platform::log::Capture log;
    // One name for each kind of refusal: a parent folder, a subfolder, a folder itself, a line
    // feed, too great a length and no name at all. Two usable names follow them, so the round
    // still has files to fetch.
    const std::vector<std::string> hostile = {"../escape.png", "sub/plain.png",       "..",
                                              "a\nb.png",      std::string(200, 'n'), ""};
    std::vector<std::string> files = hostile;
    files.push_back("plain.png");
    files.push_back("linked.png");
    CountedResources& resources = Make(files);
    ASSERT_TRUE(WaitLoads(resources, 1));
    // The second round begins with the files of the first in the cache, so what it removes or
    // replaces is covered by the checks below as well.
    resources.Redownload();
    ASSERT_TRUE(WaitLoads(resources, 2));

    EXPECT_EQ(Snapshot(base_, {Cache(), served_}), before) << "nothing outside the cache touched";
    EXPECT_EQ(ReadAll(Cache() / "plain.png"), "plain");
    EXPECT_FALSE(fs::is_symlink(Cache() / "linked.png")) << "the link was replaced, not followed";
    EXPECT_EQ(ReadAll(Cache() / "linked.png"), "served");
    for (const auto& name : hostile)
        EXPECT_TRUE(log.Contains("the file name " + platform::log::Quoted(name) + " is refused")) << name;
    const std::string asked = Requests();
    // A refusal has to come before the request, not just before the file is stored, so the
    // server's log must show no trace of these names.
    EXPECT_EQ(asked.find("escape"), std::string::npos);
    EXPECT_EQ(asked.find("sub"), std::string::npos);
}

}  // namespace
