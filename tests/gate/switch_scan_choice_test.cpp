// The scanning tile's steps from whatever the preferences hold: round its choices, on from an
// interval that is none of them, and from a stored value that is no setting at all (read as off).
// Without table entries the label reads the plain "off" and "{0} s".

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gate/switch_scan_choice.h"
#include "gate/switch_scan_setting.h"
#include "gate_fixture.h"

namespace {

using Orvelle::Tools::SwitchScanChoice;

struct Steps {
    const char* name;
    std::optional<float> stored;
    std::vector<float> after;        // the stored interval after each step
    std::vector<std::string> shown;  // and the label's value
};

class SwitchScanSteps : public gate_test::GateTest, public ::testing::WithParamInterface<Steps> {};

TEST_P(SwitchScanSteps, EachStepStoresTheNextChoiceAndNamesIt) {
    const Steps& steps = GetParam();
    if (steps.stored) platform::GetPreferencesStore().SetFloat(Orvelle::Tools::kSwitchScanKey, *steps.stored);
    platform::log::Capture log;
    platform::SceneObject& label = platform::SceneObject::Create("Label");
    label.AddComponent<platform::Text>().text = "Scanning: {0}";
    auto& choice = label.AddComponent<SwitchScanChoice>();
    platform::Engine::Get().RunFrame();
    ASSERT_EQ(steps.after.size(), steps.shown.size());
    for (size_t i = 0; i < steps.after.size(); ++i) {
        const uint32_t changes = Orvelle::Tools::SwitchScanChanges();
        choice.Step();
        platform::Engine::Get().RunFrame();
        EXPECT_EQ(Orvelle::Tools::SwitchScanChanges(), changes + 1) << "step " << i;
        EXPECT_EQ(platform::GetPreferencesStore().GetFloat(Orvelle::Tools::kSwitchScanKey, -1.0f),
                  steps.after[i])
            << "step " << i;
        EXPECT_EQ(label.GetComponent<platform::Text>()->text, "Scanning: " + steps.shown[i]) << "step " << i;
    }
    // Only a stored value that is no setting is worth a line (the store has no folder to save to).
    EXPECT_EQ(log.Contains("'switchscan' is"),
              steps.stored && !Orvelle::Tools::IsSwitchScanSetting(*steps.stored));
}

INSTANTIATE_TEST_SUITE_P(Stored, SwitchScanSteps,
                         ::testing::Values(Steps{"Nothing",
                                                 std::nullopt,
                                                 {1.5f, 3, 5, 0, 1.5f},
                                                 {"1.5 s", "3 s", "5 s", "off", "1.5 s"}},
                                           Steps{"BetweenChoices", 4.0f, {5, 0}, {"5 s", "off"}},
                                           Steps{"BelowTheFirstInterval", 0.25f, {1.5f}, {"1.5 s"}},
                                           Steps{"AboveTheLast", 30.0f, {0, 1.5f}, {"off", "1.5 s"}},
                                           Steps{"OutOfReach", 100.0f, {1.5f}, {"1.5 s"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
