// The parents' corner of the shipped menu, as a grown-up reaches it: the small parents' button asks
// the parental gate, the right answer (worked out from the question on screen) opens the corner,
// and the back key closes whatever opened last, down to the menu, where it quits the app. Its
// scanning tile steps through the intervals, names them in the player's language, keeps them in
// the preferences file, and the focus ring scans at the chosen pace. With GW_SCREENSHOT_DIR set,
// the gate, the corner, its credits and rating prompt, and the corner scanning every 5 s are kept
// there as PNG files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corner_driver.h"
#include "drawn_frame.h"
#include "game_driver.h"
#include "gate/answer_wait.h"
#include "gate/parental_check_manager.h"
#include "gate/rate_me.h"
#include "gate/switch_scan_setting.h"
#include "input/touch_event_manager.h"
#include "keyboard_access.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/game_clock.h"
#include "platform/device/device.h"
#include "platform/device/preferences_store.h"
#include "platform/input/key_code.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/text.h"

namespace {

using e2e::CornerDriver;
using e2e::FindBelow;
using e2e::TextOf;
using Orvelle::Tools::ParentalCheckManager;
using platform::SceneObject;

class ParentsCorner : public CornerDriver, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Configure(GetParam()));
        ASSERT_NO_FATAL_FAILURE(drawn_.Open());
    }

    void Keep(const std::string& what) const { drawn_.Keep(what + "-" + GetParam()); }

    e2e::DrawnFrame drawn_;
};

TEST_P(ParentsCorner, OpensBehindTheGateAndTheBackKeyClosesTheOverlaysInOrderThenQuits) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    ASSERT_TRUE(SettleAfterLoad());
    Frames(2);  // laid out
    corner_ = Find("Parents Corner");
    ASSERT_NE(corner_, nullptr);
    ASSERT_FALSE(corner_->ActiveSelf());

    // A wrong answer ends the request and leaves the corner shut.
    ASSERT_NO_FATAL_FAILURE(AskForTheCorner());
    Keep("gate");
    ASSERT_NO_FATAL_FAILURE(Answer(false));
    EXPECT_FALSE(GatePanel().ActiveInHierarchy());
    EXPECT_EQ(ParentalCheckManager::Instance()->IdGoodAnswers(), -1);
    Frames(2);
    EXPECT_FALSE(corner_->ActiveSelf());
    // The gate opens again once the wait after a wrong answer is over.
    Frames(static_cast<int>(Orvelle::Tools::AnswerWait::kFirstWait * 60));

    ASSERT_NO_FATAL_FAILURE(AskForTheCorner());
    ASSERT_NO_FATAL_FAILURE(Answer(true));
    ASSERT_TRUE(RunUntil([this] { return corner_->ActiveInHierarchy(); }, 5));
    Frames(3);  // the choices' row takes its width a frame after showing
    const float tile = Part("Rate").GetComponent<platform::AnchoredRect>()->sizeDelta.x;
    EXPECT_GT(Part("Choices").GetComponent<platform::AnchoredRect>()->sizeDelta.x, 4 * tile);
    EXPECT_FALSE(TextOf(*FindBelow(Part("Rate"), "Label")).empty());
    Keep("corner");

    // Credits, with the version; the back key closes them and nothing else.
    ASSERT_NO_FATAL_FAILURE(TapUi(Part("Credits")));  // the tile: found first, depth first
    SceneObject* creditsOverlay = nullptr;
    for (size_t i = 0; i < corner_->ChildCount(); ++i) {
        if (corner_->Child(i).Name() == "Credits") creditsOverlay = &corner_->Child(i);
    }
    ASSERT_NE(creditsOverlay, nullptr);
    ASSERT_TRUE(creditsOverlay->ActiveSelf());
    Frames(2);
    const std::string version = TextOf(*FindBelow(*creditsOverlay, "Version"));
    EXPECT_NE(version.find(GLOAMWARD_VERSION), std::string::npos) << version;
    EXPECT_EQ(version.find("{0}"), std::string::npos) << version;
    Keep("credits");
    Back();
    EXPECT_FALSE(creditsOverlay->ActiveSelf());
    EXPECT_TRUE(corner_->ActiveSelf());

    // The rating prompt, two steps deep; the back key asks again later and gives the taps back.
    ASSERT_NO_FATAL_FAILURE(TapUi(Part("Rate")));
    SceneObject& prompt = Part("Rate Prompt");
    ASSERT_TRUE(prompt.ActiveSelf());
    ASSERT_NO_FATAL_FAILURE(TapUi(*FindBelow(Part("Enjoy"), "No")));
    EXPECT_TRUE(Part("Feedback").ActiveSelf());
    Frame();
    Keep("rate");
    Back();
    EXPECT_FALSE(prompt.ActiveSelf());
    EXPECT_EQ(platform::GetPreferencesStore().GetInt(Orvelle::Tools::RateMe::kShownKey, -1),
              static_cast<int>(Orvelle::Tools::RateMe::WaitPopUp::DELAYED));
    EXPECT_FALSE(Orvelle::Tools::TouchEventManager::Instance()->IsPaused());
    EXPECT_TRUE(corner_->ActiveSelf());

    // Other apps: the back key closes the gate in front of the link, and nothing is opened.
    ASSERT_NO_FATAL_FAILURE(TapUi(Part("Other Apps")));
    ASSERT_TRUE(GatePanel().ActiveInHierarchy());
    Back();
    EXPECT_FALSE(GatePanel().ActiveInHierarchy());
    EXPECT_TRUE(corner_->ActiveSelf());
    // Reporting a problem goes to the mail once the gate is passed.
    ASSERT_NO_FATAL_FAILURE(TapUi(Part("Report")));
    ASSERT_NO_FATAL_FAILURE(Answer(true));
    ASSERT_EQ(platform::GetDevice().OpenedUrls().size(), 1u);
    EXPECT_EQ(platform::GetDevice().OpenedUrls().front().rfind("mailto:support@gloamward.example?", 0), 0u)
        << platform::GetDevice().OpenedUrls().front();

    Back();
    EXPECT_FALSE(corner_->ActiveSelf());
    EXPECT_FALSE(platform::GetDevice().QuitRequested());
    Back();
    EXPECT_TRUE(platform::GetDevice().QuitRequested());
}

// What the scanning tile's label reads for each choice, off, 1.5 s, 3 s and 5 s, in a language.
struct ScanLabels {
    const char* language;
    std::vector<std::string> labels;
};

const ScanLabels kScanLabels[] = {
    {"en",
     {"Switch scanning: off", "Switch scanning: 1.5\u00a0s", "Switch scanning: 3\u00a0s",
      "Switch scanning: 5\u00a0s"}},
    {"fr",
     {"Balayage par contacteur\u00a0: désactivé", "Balayage par contacteur\u00a0: 1,5\u00a0s",
      "Balayage par contacteur\u00a0: 3\u00a0s", "Balayage par contacteur\u00a0: 5\u00a0s"}},
    {"zh", {"开关扫描\n关", "开关扫描\n1.5\u00a0秒", "开关扫描\n3\u00a0秒", "开关扫描\n5\u00a0秒"}},
};

TEST_P(ParentsCorner, TheScanningTileStepsThroughItsChoicesNamesThemAndKeepsThemInThePreferencesFile) {
    const ScanLabels* expected = nullptr;
    for (const ScanLabels& labels : kScanLabels) {
        if (std::string_view(labels.language) == GetParam()) expected = &labels;
    }
    ASSERT_NE(expected, nullptr) << GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenTheCorner());
    SceneObject& tile = Part("Switch Scanning");
    SceneObject& label = *FindBelow(tile, "Label");

    const float seconds[] = {0.0f, 1.5f, 3.0f, 5.0f};
    EXPECT_EQ(TextOf(label), expected->labels[0]) << "nothing stored: off";
    EXPECT_FALSE(platform::GetPreferencesStore().HasKey(Orvelle::Tools::kSwitchScanKey))
        << "nothing stored yet";
    // Four taps go round to off again; each choice is in the file at once.
    for (size_t tap = 1; tap <= 4; ++tap) {
        ASSERT_NO_FATAL_FAILURE(TapUi(tile));
        const size_t choice = tap % 4;
        EXPECT_EQ(TextOf(label), expected->labels[choice]) << "after tap " << tap;
        EXPECT_EQ(platform::PreferencesStore(dataDir_).GetFloat(Orvelle::Tools::kSwitchScanKey, -1.0f),
                  seconds[choice])
            << "after tap " << tap;
    }

    // A choice stored before the corner opens is the one it shows; it moves on from there.
    ASSERT_NO_FATAL_FAILURE(TapUi(tile));
    ASSERT_NO_FATAL_FAILURE(TapUi(tile));
    platform::GetPreferencesStore() = platform::PreferencesStore(dataDir_);
    ASSERT_NO_FATAL_FAILURE(OpenTheCorner());
    SceneObject& again = *FindBelow(Part("Switch Scanning"), "Label");
    EXPECT_EQ(TextOf(again), expected->labels[2]);
    ASSERT_NO_FATAL_FAILURE(TapUi(Part("Switch Scanning")));
    EXPECT_EQ(TextOf(again), expected->labels[3]);
    Frame();  // drawn
    Keep("scanning");
}

// The focus ring's pace while a parent taps the scanning tile: the seconds between two of its
// scan steps before the first tap, after each of five (1.5, 3, 5, off, 1.5 again) and once the
// corner is closed. An interval from the command line holds whatever the tile says.
struct ScanPace {
    const char* name;
    float commandLine;  // 0: not given
    std::vector<float> steps;
};

class CornerScanning : public CornerDriver, public ::testing::WithParamInterface<ScanPace> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Configure("en"));
        access_.emplace(GetParam().commandLine);
        access_->Install(nullptr);
    }

    // Seconds between two scan steps that no key caused; 0 when the ring stands still for eight.
    float ScanStep() {
        fingers.KeyPress(platform::KeyCode::Left);  // a key shows a ring that a finger hid
        Frame();
        const auto framesToStep = [this] {
            const platform::Component* from = access_->Ring().Focused();
            for (int frames = 1; frames <= 8 * 60; ++frames) {
                Frame();
                if (access_->Ring().Focused() != from) return frames;
            }
            return 0;
        };
        if (framesToStep() == 0) return 0.0f;
        return static_cast<float>(framesToStep()) * platform::GameClock::kDefaultStep;
    }

    std::optional<gloamward::app::KeyboardAccess> access_;
};

TEST_P(CornerScanning, TheRingScansAtThePaceOfTheTileInTheCornerAndAfterItCloses) {
    const std::vector<float>& steps = GetParam().steps;
    ASSERT_EQ(steps.size(), 7u);
    ASSERT_NO_FATAL_FAILURE(OpenTheCorner());
    SceneObject& tile = Part("Switch Scanning");
    // A frame and a half: frame times add up in floats, so a step may come a frame late.
    const float slack = 1.5f * platform::GameClock::kDefaultStep;
    EXPECT_NEAR(ScanStep(), steps[0], slack) << "before the first tap";
    for (size_t tap = 1; tap <= 5; ++tap) {
        ASSERT_NO_FATAL_FAILURE(TapUi(tile));
        EXPECT_NEAR(ScanStep(), steps[tap], slack) << "after tap " << tap;
    }
    Back();
    ASSERT_FALSE(corner_->ActiveSelf());
    EXPECT_NEAR(ScanStep(), steps[6], slack) << "in the menu";
    EXPECT_EQ(Orvelle::Tools::StoredSwitchScan(), 1.5f) << "the tile stores its choice either way";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CornerScanning,
    ::testing::Values(ScanPace{"FollowingTheTile", 0.0f, {0, 1.5f, 3, 5, 0, 1.5f, 1.5f}},
                      ScanPace{"WithTheCommandLine", 0.5f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

class FreshMenu : public e2e::GameDriver {
  protected:
    void SetUp() override { platform::ResetDevice(); }
    void TearDown() override { platform::ResetDevice(); }
};

TEST_F(FreshMenu, TheBackKeyQuitsAtOnce) {
    // Nothing the menu hides as it opens (the gate's panel, the corner) may wait on the stack.
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    ASSERT_TRUE(SettleAfterLoad());
    Frames(2);
    fingers.KeyPress(platform::KeyCode::Escape);
    Frame();
    EXPECT_TRUE(platform::GetDevice().QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(Languages, ParentsCorner, ::testing::Values("en", "fr", "zh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
