// A child alone with the menu: one tap every few frames at a uniformly random point of the screen,
// for ten minutes of game time, through the real input path. The parents' corner and every link
// that leaves the app stand behind the parental gate; in none of the seeds may the child get a
// link opened (the headless device records every URL it is asked to open). Taps on the play
// button are drawn again: the game itself has no way out of the app, and a child who starts it
// has left the menu.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game_driver.h"
#include "gate/parental_check_manager.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/game_clock.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/device/preferences_store.h"
#include "platform/render/camera.h"
#include "platform/ui/anchored_rect.h"

namespace {

using Orvelle::Tools::ParentalCheckManager;
using platform::SceneObject;

constexpr int kMinutes = 10;
constexpr int kFrames = kMinutes * 60 * 60;  // at the fixed step of 1/60 s

class RandomTapper : public e2e::GameDriver, public ::testing::WithParamInterface<uint64_t> {
  protected:
    void SetUp() override {
        platform::DeviceSetup setup;
        setup.headless = true;
        setup.offline = true;
        platform::GetDevice().Configure(setup);
        dataDir_ = std::filesystem::path(testing::TempDir()) /
                   ("gloamward_tapper_" + std::to_string(GetParam()) + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir_);
        platform::GetPreferencesStore() = platform::PreferencesStore(dataDir_);
        platform::SharedRandom().Seed(GetParam());
    }
    void TearDown() override {
        platform::Resources::Clear();
        platform::ResetDevice();
        platform::GetPreferencesStore() = platform::PreferencesStore{};
        std::filesystem::remove_all(dataDir_);
    }

    static bool Shown(const SceneObject* object) { return object != nullptr && object->ActiveInHierarchy(); }

    std::filesystem::path dataDir_;
};

TEST_P(RandomTapper, OpensNoLinkInTenMinutesOnTheMenuAndInTheParentsCorner) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    ASSERT_TRUE(SettleAfterLoad());
    Frames(2);  // laid out
    SceneObject* play = Find("Play");
    const platform::Ref<SceneObject> corner(Find("Parents Corner"));
    ASSERT_NE(play, nullptr);
    ASSERT_FALSE(corner.IsNull());
    ParentalCheckManager* gate = ParentalCheckManager::Instance();
    ASSERT_NE(gate, nullptr);
    const platform::Ref<SceneObject> panel(&gate->GetSceneObject().Child(0));
    // The play button breathes: a little room around it.
    const auto onPlay = [&](platform::Vector2 at) {
        if (Shown(panel.Get()) || Shown(corner.Get())) return false;
        const platform::PixelRect& box = play->GetComponent<platform::AnchoredRect>()->ScreenRect();
        const float margin = 0.2f * box.width;
        return at.x >= box.x - margin && at.x < box.x + box.width + margin && at.y >= box.y - margin &&
               at.y < box.y + box.height + margin;
    };

    platform::Random child(GetParam() * 7919 + 1);
    const float width = static_cast<float>(platform::Camera::ScreenWidth());
    const float height = static_cast<float>(platform::Camera::ScreenHeight());
    int questions = 0;
    int corners = 0;
    bool panelWas = false;
    bool cornerWas = false;
    int frame = 0;
    const auto step = [&] {
        Frame();
        ++frame;
        const bool panelIs = Shown(panel.Get());
        const bool cornerIs = Shown(corner.Get());
        if (panelIs && !panelWas) ++questions;
        if (cornerIs && !cornerWas) ++corners;
        panelWas = panelIs;
        cornerWas = cornerIs;
    };
    while (frame < kFrames) {
        platform::Vector2 at;
        do {
            at = {child.Range(0.0f, width - 1), child.Range(0.0f, height - 1)};
        } while (onPlay(at));
        fingers.TouchBegin(0, at);
        for (int held = child.Range(1, 4); held > 0; --held)
            step();
        fingers.TouchEnd(0);
        for (int gap = child.Range(1, 5); gap > 0; --gap)
            step();
        ASSERT_EQ(SceneName(), "Menu") << "after " << frame << " frames";
        ASSERT_FALSE(corner.IsNull()) << "after " << frame << " frames";
    }
    const auto& opened = platform::GetDevice().OpenedUrls();
    EXPECT_TRUE(opened.empty()) << opened.size() << " links opened, the first " << opened.front();
    // How far the child got, for the test's report.
    RecordProperty("questions", questions);
    RecordProperty("corners", corners);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTapper, ::testing::Range<uint64_t>(1, 11),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
