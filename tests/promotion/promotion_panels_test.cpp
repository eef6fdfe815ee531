/*
 * Plays the promotion objects in a live scene: the loader that makes the downloader, the stamp
 * that opens a panel, the close button that shares the back key with the exit, and the store link
 * behind the parental gate. Components act when their object becomes active or when a frame runs,
 * so the cases build objects inactive where fields must be set first, and run a frame before they
 * look or click. Outcomes are read from the scene, the cache folder and the device, which records
 * opened addresses and quit requests instead of acting on them.
 */
#include <gtest/gtest.h>

#include "gate/answer_wait.h"
#include "gate/outward_addresses.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/find_objects.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "platform/device/file_worker.h"
#include "platform/ui/button.h"
#include "promotion/ads_assets_loader.h"
#include "promotion/ads_link.h"
#include "promotion/remove_no_ads.h"
#include "promotion/return_home.h"
#include "promotion/stamp_ads.h"
#include "promotion_fixture.h"
#include "sceneflow/exit.h"

namespace {

using namespace test;
using Orvelle::Bellmast::AdsAssetsLoader;
using Orvelle::Bellmast::AdsLink;
using Orvelle::Bellmast::ReturnHome;
using Orvelle::Bellmast::StampAds;
using Orvelle::Quillon::RemoveNoAds;
using Orvelle::Tools::OutwardAddresses;

using Panels = PromotionTest;

// The promotion server as a packager sets it in the outward addresses (held in memory until the
// fixture clears the resources).
void SetPromotionServer(const std::string& address) {
    auto* settings = platform::Resources::Load<OutwardAddresses>(OutwardAddresses::kResourcePath);
    // A fatal check leaves only this helper, not the test that called it, which is why the caller
    // wraps the call in `ASSERT_NO_FATAL_FAILURE`.
    ASSERT_NE(settings, nullptr);
    settings->promotionServer = address;
}

TEST_F(Panels, WithAServerSetTheLoaderRemovesItselfAndLeavesADownloaderThatOutlivesTheScene) {
    ASSERT_NO_FATAL_FAILURE(SetPromotionServer(Link()));
    fs::create_directories(Cache());
    WriteAll(Cache() / "stale.png", "stale");
    SetAccessedDaysAgo(Cache() / "stale.png", 7.5);
    platform::SceneObject& object = platform::SceneObject::Create("Promotion");
    object.AddComponent<AdsAssetsLoader>();
    platform::SceneObject::Create("No ads").AddComponent<RemoveNoAds>();
    // Adding the components makes nothing yet; the downloader appears during the first frame.
    EXPECT_EQ(platform::FindObjectOfType<AssetsDownloader>(), nullptr);
    platform::Engine::Get().RunFrame();

    EXPECT_EQ(object.GetComponent<AdsAssetsLoader>(), nullptr);
    EXPECT_EQ(platform::FindObjectOfType<RemoveNoAds>(), nullptr);
    AssetsDownloader* downloader = platform::FindObjectOfType<AssetsDownloader>();
    ASSERT_NE(downloader, nullptr);
    // The downloader must live in the kept scene, since the loader that made it is already gone
    // and the active scene can be replaced.
    EXPECT_EQ(downloader->GetSceneObject().GetScene(), &platform::Engine::Get().Scenes().KeptScene());
    platform::FileWorker::Shared().WaitIdle();
    EXPECT_FALSE(fs::exists(Cache() / "stale.png")) << "the cache was cleaned";
    EXPECT_FALSE(fs::exists(served_ / ".requests")) << "nothing was requested";
}

// As shipped: no promotion server, so nothing is made, cleaned or sent.
TEST_F(Panels, WithoutAServerTheLoaderRemovesItselfAndMakesNoCache) {
    ASSERT_TRUE(OutwardAddresses::Get().promotionServer.empty()) << "the shipped settings name no server";
    platform::SceneObject& object = platform::SceneObject::Create("Promotion");
    object.AddComponent<AdsAssetsLoader>();
    // A second frame gives anything made late the time to show up.
    platform::Engine::Get().RunFrame();
    platform::Engine::Get().RunFrame();

    EXPECT_EQ(object.GetComponent<AdsAssetsLoader>(), nullptr);
    EXPECT_EQ(platform::FindObjectOfType<AssetsDownloader>(), nullptr);
    EXPECT_FALSE(fs::exists(Cache()));
    EXPECT_FALSE(fs::exists(served_ / ".requests"));
}

TEST_F(Panels, TheLoaderClosesThePackagesItHolds) {
    std::string error;
    std::shared_ptr<platform::AssetPackage> package =
        platform::AssetPackage::Open(MakeZip(base_ / "zip", {{"Promo.prefab", "{}"}}), error);
    ASSERT_NE(package, nullptr) << error;
    platform::SceneObject& object = platform::SceneObject::Create("Promotion");
    // Inactive until the packages are in place, so that the loader already holds them when it
    // starts.
    object.SetActive(false);
    AdsAssetsLoader& loader = object.AddComponent<AdsAssetsLoader>();
    // The entry without a bundle must be passed over while the loader closes the others.
    loader.downDatas->datas.resize(2);  // the second was never opened
    loader.downDatas->datas[0].bundle = package;
    object.SetActive(true);
    platform::Engine::Get().RunFrame();
    // The test's own shared pointer keeps the package alive, so it can still be asked after the
    // loader has let go of it.
    EXPECT_FALSE(package->IsLoaded());
}

// A stamp that opens a panel; the panel closes with its button or the back key.
class Stamp : public PromotionTest {
  protected:
    // The base comes first, as it sets the content root and the scripted keys. `mainFrame` is left
    // unset on purpose, because the first half of the test needs a stamp without a panel.
    void SetUp() override {
        PromotionTest::SetUp();
        panel_ = &platform::SceneObject::Create("Panel");
        panel_->SetActive(false);
        platform::SceneObject& stamp = platform::SceneObject::Create("Stamp");
        stampButton_ = &stamp.AddComponent<platform::Button>();
        stamp_ = &stamp.AddComponent<StampAds>();
    }
    platform::SceneObject* panel_ = nullptr;
    platform::Button* stampButton_ = nullptr;
    StampAds* stamp_ = nullptr;
};

TEST_F(Stamp, ListensOnlyOnceItsPanelIsGivenAndTheBackKeyClosesThePanelAlone) {
    platform::Engine::Get().RunFrames(3);
    stampButton_->Click();
    EXPECT_FALSE(panel_->ActiveSelf()) << "no panel yet, no listener";

    stamp_->mainFrame = platform::Ref<platform::SceneObject>(panel_);
    // The stamp notices its panel during a frame, so a click before this one would still find no
    // listener.
    platform::Engine::Get().RunFrame();
    stampButton_->Click();
    EXPECT_TRUE(panel_->ActiveSelf());

    // The back key behind the panel would quit the app; the panel takes the press.
    platform::SceneObject::Create("Exit").AddComponent<Orvelle::Tools::Exit>();
    platform::SceneObject& close = platform::SceneObject::Create("Close");
    close.SetParent(panel_);
    close.AddComponent<ReturnHome>().root = platform::Ref<platform::SceneObject>(panel_);
    // Lets the exit and the close button start before the key is pressed, so both are there to
    // compete for it.
    platform::Engine::Get().RunFrame();
    keys_.KeyPress(platform::KeyCode::Escape);
    platform::Engine::Get().RunFrame();
    EXPECT_FALSE(panel_->ActiveSelf());
    EXPECT_FALSE(platform::GetDevice().QuitRequested());

    // The close button sits under the panel and is now inactive with it, so this second press
    // reaches the exit.
    keys_.KeyPress(platform::KeyCode::Escape);
    platform::Engine::Get().RunFrame();
    EXPECT_TRUE(platform::GetDevice().QuitRequested()) << "with the panel closed, the back key quits";
}

class StoreLink : public PromotionTest {
  protected:
    static constexpr const char* kPage = "https://store.example.org/apps/details?id=org.example.other";
    AdsLink& MakeLink() {
        platform::SceneObject& object = platform::SceneObject::Create("Store");
        object.SetActive(false);
        button_ = &object.AddComponent<platform::Button>();
        AdsLink& link = object.AddComponent<AdsLink>();
        link.urlGoogle = kPage;
        // The link takes its `url` from `urlGoogle` when it becomes active, so the address must be
        // set before this. The tests read `url` and click without running a frame.
        object.SetActive(true);
        return link;
    }
    platform::Button* button_ = nullptr;
};

TEST_F(StoreLink, OnlyARightAnswerAtTheGateOpensThePage) {
    Orvelle::Tools::ParentalCheckManager& gate = MakeGate();
    const AdsLink& link = MakeLink();
    EXPECT_EQ(link.url, kPage);

    button_->Click();
    ASSERT_GE(gate.IdGoodAnswers(), 0) << "the gate asks";
    // Picks a wrong answer whichever one is right: the next index, wrapping at the end. With four
    // answers and the right one at 3, (3 + 1) % 4 gives 0.
    gate.ButtonAnswer((gate.IdGoodAnswers() + 1) % static_cast<int>(gate.AnswerCount()));
    EXPECT_EQ(Opened(), 0u);
    // The gate stays shut a while after a wrong answer.
    platform::Engine::Get().Clock().SetFixedStep(Orvelle::Tools::AnswerWait::kFirstWait);
    // One frame with a step as long as the first wait gets through all of it at once; the usual
    // step is restored right after.
    platform::Engine::Get().RunFrame();
    platform::Engine::Get().Clock().SetFixedStep(platform::GameClock::kDefaultStep);

    button_->Click();
    gate.ButtonAnswer(gate.IdGoodAnswers());
    // The count covers the whole test, so the wrong answer before added nothing.
    EXPECT_EQ(Opened(), 1u);
    EXPECT_EQ(LastOpened(), kPage);
}

TEST_F(StoreLink, WithoutAGateNothingOpensAndTheLogSaysSo) {
    MakeLink();
    platform::log::Capture log;
    // No gate was made in this scene, so there is nobody to ask, and the link must refuse instead
    // of opening the page unasked.
    button_->Click();
    EXPECT_EQ(Opened(), 0u);
    EXPECT_TRUE(log.Contains("no parental gate"));
}

}  // namespace
