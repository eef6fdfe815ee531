/*
 * Presses a link button bound to the gate over and over and compares the device's list of opened
 * URLs with a tally kept by the test. Each round clicks the link, which opens a request on the
 * gate, then clicks answers; only a right first answer may add a URL. All of it goes through the
 * buttons, as a player's taps would.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gate/launch_link.h"
#include "gate_fixture.h"
#include "platform/core/random.h"

namespace {

using gate_test::GateTest;
using Orvelle::Tools::LaunchLink;
using Orvelle::Tools::ParentalCheckManager;
using TypeCheck = ParentalCheckManager::TypeCheck;

constexpr const char* kLink = "https://example.org/our-apps";

class GateTaps : public GateTest {
  protected:
    void SetUp() override {
        GateTest::SetUp();
        gate_ = &MakeGate();
        platform::SceneObject& object = platform::SceneObject::Create("Other apps");
        link_ = &object.AddComponent<platform::Button>();
        object.AddComponent<LaunchLink>().link = kLink;
        for (int i = 0; i < 4; ++i)
            answers_[static_cast<size_t>(i)] = &AnswerButton(*gate_, i);
    }

    ParentalCheckManager* gate_ = nullptr;
    platform::Button* link_ = nullptr;
    std::array<platform::Button*, 4> answers_{};
};

TEST_F(GateTaps, RandomAnswersOpenTheLinkOnlyAfterTheRightOne) {
    platform::Random child(2024);
    platform::log::Capture log;  // every opened URL is logged
    size_t rightAnswers = 0;
    for (int request = 0; request < 100000; ++request) {
        link_->Click();
        ASSERT_EQ(gate_->Type(), TypeCheck::Simple) << "request " << request;
        const int pick = child.Range(0, 4);
        // Read before the click, which ends the request this index belongs to.
        const bool right = pick == gate_->IdGoodAnswers();
        answers_[static_cast<size_t>(pick)]->Click();
        if (right) ++rightAnswers;
        ASSERT_EQ(Opened(), rightAnswers) << "request " << request;
        ASSERT_EQ(gate_->Type(), TypeCheck::None) << "request " << request;
        // Only requests 0, 64, 128 and so on are followed by a frame, so most requests start in
        // the same frame in which the last one ended.
        if (request % 64 == 0) platform::Engine::Get().RunFrame();
    }
    EXPECT_EQ(LastOpened(), kLink);
    // About 25000 of 100000 are expected, so the bounds leave 2000 either way.
    EXPECT_GT(rightAnswers, 23000u) << "a quarter of random answers are right";
    EXPECT_LT(rightAnswers, 27000u);
}

TEST_F(GateTaps, PressingEveryButtonInTurnCountsOnlyTheFirstPress) {
    platform::log::Capture log;
    size_t firstWasRight = 0;
    for (int request = 0; request < 4000; ++request) {
        link_->Click();
        // Answer 0 is the first one the loop below presses.
        const bool right = gate_->IdGoodAnswers() == 0;
        for (platform::Button* answer : answers_)
            answer->Click();
        if (right) ++firstWasRight;
        ASSERT_EQ(Opened(), firstWasRight) << "request " << request;
        platform::Engine::Get().RunFrame();
    }
    EXPECT_LT(firstWasRight, 1200u) << "getting through takes the right first press";
}

}  // namespace
