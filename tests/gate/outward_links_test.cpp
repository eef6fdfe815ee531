/*
 * Tests that links, mail buttons and the rating prompt open their addresses by way of the parental
 * gate, and that the settings file holding those addresses is checked as it is read. A test clicks
 * a button or answers the prompt, which puts a request to the gate, then presses a right or wrong
 * answer and looks at the URL the headless device recorded. A wrong answer shuts the gate for a
 * while, so game time must pass before the next request. The settings file's checks need no gate:
 * they pass authored fields to the reader and compare the faults. The prompt's runs also reread
 * the saved preferences from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "authored_tree.h"
#include "gate/answer_wait.h"
#include "gate/launch_link.h"
#include "gate/outward_addresses.h"
#include "gate/rate_me.h"
#include "gate/send_mail.h"
#include "gate_fixture.h"
#include "input/touch_event_manager.h"
#include "param_names.h"

#include "platform/authoring/reflection.h"

namespace {

using gate_test::GateTest;
using Orvelle::Tools::LaunchLink;
using Orvelle::Tools::OutwardAddresses;
using Orvelle::Tools::ParentalCheckManager;
using Orvelle::Tools::RateMe;
using Orvelle::Tools::SendMail;
using Orvelle::Tools::TouchEventManager;

// No gate is made here, so a click has nobody to ask and must open nothing. The bare components
// have to complain while they are being added, since no frame runs before the log is checked.
TEST_F(GateTest, LinksWithoutAButtonSayItAndLinksWithoutAGateOpenNothing) {
    platform::log::Capture log;
    platform::SceneObject::Create("bare link").AddComponent<LaunchLink>();
    platform::SceneObject::Create("bare mail").AddComponent<SendMail>();
    EXPECT_TRUE(log.Contains("No Button Component to launch."));
    EXPECT_TRUE(log.Contains("No Button Component to send."));

    platform::SceneObject& object = platform::SceneObject::Create("link");
    auto& button = object.AddComponent<platform::Button>();
    object.AddComponent<LaunchLink>().link = "https://example.org";
    // Drops the lines logged so far, so the count below covers the two clicks alone.
    log.Clear();
    button.Click();
    button.Click();
    EXPECT_EQ(Opened(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u) << "said once";
    EXPECT_NE(log.Lines()[0].find("No parental gate"), std::string::npos) << log.Lines()[0];
}

// In a mailto address a bare & would end the subject and begin another field, so "Night & Day" has
// to arrive as Night%20%26%20Day. The wrong answer first shows that a refused request sends
// nothing and that the same button can ask again later.
TEST_F(GateTest, AProblemReportNamesTheProductWithItsSpacesEscaped) {
    platform::DeviceSetup setup;
    setup.productName = "Gloamward Night & Day";
    setup.headless = true;
    platform::GetDevice().Configure(setup, {});
    ParentalCheckManager& gate = MakeGate();
    platform::SceneObject& object = platform::SceneObject::Create("report");
    auto& button = object.AddComponent<platform::Button>();
    object.AddComponent<SendMail>();

    button.Click();
    AnswerButton(gate, Wrong(gate)).Click();
    EXPECT_EQ(Opened(), 0u);
    PassTime(Orvelle::Tools::AnswerWait::kFirstWait);  // the gate stays shut a while after a wrong answer
    button.Click();
    platform::log::Capture log;
    AnswerButton(gate, Right(gate)).Click();
    EXPECT_EQ(LastOpened(),
              "mailto:support@gloamward.example?subject=Bug%20Gloamward%20Night%20%26%20Day%20Linux&body=");
}

// The shipped corner names no address of its own: a packager's settings file decides them all.
TEST_F(GateTest, TheCornersLinksOpenTheAddressesOfTheSettingsFile) {
    // The loaded settings object is edited in place, and the links are expected to read that same
    // object. The problem report test relies on a different mail address, so these edits must not
    // outlast this test; TearDown clears the resources.
    auto* settings = platform::Resources::Load<OutwardAddresses>(OutwardAddresses::kResourcePath);
    ASSERT_NE(settings, nullptr);
    settings->storePage = "https://store.packager.example/game";
    settings->otherApps = "https://packager.example/apps";
    settings->supportMail = "help@packager.example";
    ParentalCheckManager& gate = MakeGate();
    const auto* corner = platform::Resources::Load<platform::ObjectTemplate>("Parents/Corner");
    ASSERT_NE(corner, nullptr);
    platform::SceneObject& root = corner->Instantiate();
    auto* rate = root.GetComponent<RateMe>();
    ASSERT_NE(rate, nullptr);
    // Find looks at direct children only, so the path to a tile is walked level by level: Box,
    // then Choices, then the tile.
    const auto tile = [&root](const char* name) -> platform::Button& {
        platform::SceneObject& row = Find(Find(root, "Box"), "Choices");
        return *Find(row, name).GetComponent<platform::Button>();
    };

    // The last two cases go through the rating prompt: "yes" at its first step leads to the store
    // page, while "no" and then "yes" leads to the feedback mail. Each case answers its request
    // correctly, so the gate is free for the next one.
    const struct {
        const char* what;
        std::function<void()> ask;
        std::string opened;  // its beginning
    } cases[] = {
        {"other apps", [&] { tile("Other Apps").Click(); }, "https://packager.example/apps"},
        {"problem report", [&] { tile("Report").Click(); }, "mailto:help@packager.example?subject=Bug%20"},
        {"store page", [&] { rate->StartRateMe(), rate->EnjoyResponse("yes"); },
         "https://store.packager.example/game"},
        {"feedback mail",
         [&] { rate->StartRateMe(), rate->EnjoyResponse("no"), rate->FeedBackResponse("yes"); },
         "mailto:help@packager.example?subject=Gloamward"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.ask();
        ASSERT_EQ(gate.Type(), ParentalCheckManager::TypeCheck::Simple);
        AnswerButton(gate, Right(gate)).Click();
        platform::Engine::Get().RunFrame();  // the request ends as the panel hides
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // The mail cases need that, as their subjects go on past the part given.
        EXPECT_EQ(LastOpened().rfind(c.opened, 0), 0u) << LastOpened();
    }
}

// The settings file as it is read: the faults it gets, none when it is accepted.
std::vector<std::string> ReadAddresses(const std::string& fields) {
    return test::ReadAuthoredFields<OutwardAddresses>(fields, "Addresses.asset",
                                                      "[Orvelle.Tools.OutwardAddresses]");
}

// Missing fields and empty strings are accepted, and web addresses may be http or https. Refused
// are another scheme, no scheme, a space inside, a mail address without an @, and one with a ?cc=
// part, which would add a second recipient to the mail.
TEST(OutwardAddressesFile, RefusesAnAddressThatCannotBeOpenedNamingItsField) {
    const struct {
        std::string fields;
        std::string fault;  // empty: accepted
    } cases[] = {
        {R"({"storePage": "https://a.example/x", "otherApps": "http://b.example/", "supportMail": "me@c.example",
             "promotionServer": ""})",
         ""},
        {R"({})", ""},
        {R"({"promotionServer": "ftp://d.example"})", "promotionServer: expected empty, or an http"},
        {R"({"storePage": "apps.example/x"})", "storePage: expected empty, or an http"},
        {R"({"otherApps": "https://e.example/a b"})", "otherApps: expected empty, or an http"},
        {R"({"supportMail": "me@c.example?cc=other@c.example"})", "supportMail: expected empty, or one mail"},
        {R"({"supportMail": "nobody"})", "supportMail: expected empty, or one mail"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = ReadAddresses(c.fields);
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << c.fields << "\n" << (faults.empty() ? "" : faults[0]);
        } else {
            // ASSERT stops the test here, because the next line reads faults[0], which an empty
            // list does not have.
            ASSERT_EQ(faults.size(), 1u) << c.fields;
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        }
    }
}

// The rating prompt: a container with its two steps, under a gate.
class RatingPrompt : public GateTest {
  protected:
    static constexpr const char* kStore = "https://store.example.org/gloamward";

    // The base SetUp comes first because it replaces the preferences store; opening the folder
    // before it would be undone. A fresh folder for each test keeps one run's saved values out of
    // the next.
    void SetUp() override {
        GateTest::SetUp();
        std::string folder = (std::filesystem::temp_directory_path() / "gw-rate-XXXXXX").string();
        // mkdtemp writes the real name over the X's in the string's own buffer, so folder_ is set
        // only afterwards.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        platform::GetPreferencesStore().Open(folder_);
        gate_ = &MakeGate();
        // Called for its effect alone, before the prompt that pauses and resumes touches is added.
        TouchEventManager::Instance();
        platform::SceneObject& container = platform::SceneObject::Create("Rate");
        platform::SceneObject& enjoy = platform::SceneObject::Create("Enjoy");
        platform::SceneObject& feedback = platform::SceneObject::Create("Feedback");
        enjoy.SetParent(&container);
        feedback.SetParent(&container);
        // The prompt starts hidden, so Step() gives "closed" until StartRateMe shows it.
        container.SetActive(false);
        prompt_ = &platform::SceneObject::Create("Prompt").AddComponent<RateMe>();
        prompt_->container = &container;
        prompt_->enjoy = &enjoy;
        prompt_->feedback = &feedback;
        prompt_->storePageGoogle = kStore;
        prompt_->emailAddress = "hello@gloamward.example";
        prompt_->subject = "Ideas for Gloamward";
        prompt_->text = "Hello!";
    }
    // The base TearDown swaps the open store for an empty one before the folder under it is
    // deleted.
    void TearDown() override {
        GateTest::TearDown();
        std::filesystem::remove_all(folder_);
    }

    // "open", "closed", "enjoy" or "feedback".
    std::string Step() const {
        // The container is asked first, since a step's own active flag can stay set while its
        // parent is hidden. The last return covers both steps showing and neither showing; no case
        // expects it, so either one fails the comparison.
        if (!prompt_->container->ActiveSelf()) return "closed";
        if (prompt_->enjoy->ActiveSelf() && !prompt_->feedback->ActiveSelf()) return "enjoy";
        if (prompt_->feedback->ActiveSelf() && !prompt_->enjoy->ActiveSelf()) return "feedback";
        return "both";
    }
    // The values the preferences file holds (-1: missing).
    int Saved(const char* key) const {
        // A second store opened on the folder sees what was written to disk, not values that are
        // still only in the live store's memory.
        const platform::PreferencesStore saved(folder_);
        return saved.HasKey(key) ? saved.GetInt(key) : -1;
    }
    static bool Paused() { return TouchEventManager::Instance()->IsPaused(); }

    std::filesystem::path folder_;
    ParentalCheckManager* gate_ = nullptr;
    RateMe* prompt_ = nullptr;
};

// A step of a run through the prompt: a response at the step shown ("yes", "no", "quit" or
// anything else), or a gate answer ("right", "wrong").
struct PromptCase {
    // Also becomes the test's name through CamelCase, because gtest allows no spaces there; two
    // cases must not end up with the same name.
    std::string name;
    std::vector<std::string> steps;
    std::string finalStep;
    int shown;        // stored "shown"; -1: none
    std::string url;  // the last URL opened; empty: none
};

class PromptRuns : public RatingPrompt, public ::testing::WithParamInterface<PromptCase> {};

// Plays the steps in order: "right" and "wrong" press an answer at the gate, and other words go to
// whichever step of the prompt is showing. With yes, wrong, yes, right the first request fails and
// leaves the prompt at its first step, the second opens the store page and closes it with "shown"
// stored as 2.
TEST_P(PromptRuns, StoreHowThePromptEnded) {
    const PromptCase& c = GetParam();
    prompt_->StartRateMe();
    EXPECT_EQ(platform::GetPreferencesStore().GetInt("rateme"), 1);
    EXPECT_EQ(Step(), "enjoy");
    EXPECT_TRUE(Paused());
    for (const std::string& step : c.steps) {
        if (step == "right" || step == "wrong") {
            ASSERT_EQ(gate_->Type(), ParentalCheckManager::TypeCheck::Simple) << "the gate was asked";
            AnswerButton(*gate_, step == "right" ? Right(*gate_) : Wrong(*gate_)).Click();
        } else if (Step() == "enjoy") {
            prompt_->EnjoyResponse(step);
        } else {
            prompt_->FeedBackResponse(step);
        }
        if (step == "wrong") {
            // PassTime runs a frame of its own, so both branches advance by one frame. Without the
            // long one, a following "yes" would find the gate still shut.
            PassTime(Orvelle::Tools::AnswerWait::kFirstWait);  // the gate opens again after a while
        } else {
            platform::Engine::Get().RunFrame();
        }
    }
    EXPECT_EQ(Step(), c.finalStep);
    // Touches stay paused for exactly as long as the prompt is open.
    EXPECT_EQ(Paused(), c.finalStep != "closed");
    EXPECT_EQ(LastOpened(), c.url);
    if (c.finalStep == "closed") {
        EXPECT_EQ(Saved("rateme"), 1) << "saved as it closed";
        EXPECT_EQ(Saved("shown"), c.shown);
    } else {
        // "shown" is written only as the prompt closes, so it must be absent even from the live
        // store while a step is still showing.
        EXPECT_FALSE(platform::GetPreferencesStore().HasKey("shown"));
    }
}

// "shown" ends as 1 after "quit" at either step, and as 2 after two refusals, the store page or
// the mail. In the last case "maybe" is ignored, "no" moves on to the feedback step, and "YES" is
// ignored there because responses are matched by case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromptRuns,
    ::testing::Values(
        PromptCase{"no then no", {"no", "no"}, "closed", 2, ""},
        PromptCase{"quit at the first step", {"quit"}, "closed", 1, ""},
        PromptCase{"quit at the second step", {"no", "quit"}, "closed", 1, ""},
        PromptCase{
            "yes and the right answer", {"yes", "right"}, "closed", 2, "https://store.example.org/gloamward"},
        PromptCase{"a wrong answer keeps the prompt open", {"yes", "wrong"}, "enjoy", -1, ""},
        PromptCase{"asking again after a wrong answer",
                   {"yes", "wrong", "yes", "right"},
                   "closed",
                   2,
                   "https://store.example.org/gloamward"},
        PromptCase{"feedback mail",
                   {"no", "yes", "right"},
                   "closed",
                   2,
                   "mailto:hello@gloamward.example?subject=Ideas%20for%20Gloamward&body=Hello%21"},
        PromptCase{"feedback refused by the gate", {"no", "yes", "wrong"}, "feedback", -1, ""},
        PromptCase{"other responses do nothing", {"maybe", "no", "YES"}, "feedback", -1, ""}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
