#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gate/answer_wait.h"
#include "gate/launch_link.h"
#include "gate_fixture.h"
#include "platform/core/random.h"
#include "platform/input/key_code.h"

namespace {

using gate_test::GateTest;
using Orvelle::Tools::AnswerWait;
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

    // Asks through a recorder of the answers, lays the panel out and lets a reader see it.
    void Ask() {
        AskAndLayOut();
        PassTime(ParentalCheckManager::kSettleSeconds + platform::GameClock::kDefaultStep);
    }
    void AskAndLayOut() {
        gate_->NewControl(
            ParentalCheckManager::ControlCheck::From([this](bool pass) { heard_.push_back(pass); }));
        platform::Engine::Get().RunFrame();
    }

    ParentalCheckManager* gate_ = nullptr;
    platform::Button* link_ = nullptr;
    std::array<platform::Button*, 4> answers_{};
    std::vector<bool> heard_;
};

TEST_F(GateTaps, RandomAnswersOpenTheLinkOnlyAfterTheRightOne) {
    platform::Random child(2024);
    platform::log::Capture log;  // every opened URL is logged
    size_t rightAnswers = 0;
    for (int request = 0; request < 20000; ++request) {
        link_->Click();
        ASSERT_EQ(gate_->Type(), TypeCheck::Simple) << "request " << request;
        const int pick = child.Range(0, 4);
        const bool right = pick == gate_->IdGoodAnswers();
        answers_[static_cast<size_t>(pick)]->Click();
        if (right) ++rightAnswers;
        ASSERT_EQ(Opened(), rightAnswers) << "request " << request;
        ASSERT_EQ(gate_->Type(), TypeCheck::None) << "request " << request;
        if (!right) PassTime(AnswerWait::kLongestWait);
    }
    EXPECT_EQ(LastOpened(), kLink);
    EXPECT_GT(rightAnswers, 4600u) << "a quarter of random answers are right";
    EXPECT_LT(rightAnswers, 5400u);
}

TEST_F(GateTaps, PressingEveryButtonInTurnCountsOnlyTheFirstPress) {
    platform::log::Capture log;
    size_t firstWasRight = 0;
    for (int request = 0; request < 4000; ++request) {
        link_->Click();
        ASSERT_EQ(gate_->Type(), TypeCheck::Simple) << "request " << request;
        const bool right = gate_->IdGoodAnswers() == 0;
        for (platform::Button* answer : answers_)
            answer->Click();
        if (right) ++firstWasRight;
        ASSERT_EQ(Opened(), firstWasRight) << "request " << request;
        PassTime(AnswerWait::kLongestWait);
    }
    EXPECT_LT(firstWasRight, 1200u) << "getting through takes the right first press";
}

// A finger that went down on an answer while one request was open and lifts once the next one
// shows answers neither: the child never saw that question.
TEST_F(GateTaps, AFingerHeldFromAnEarlierRequestAnswersNothing) {
    const struct {
        const char* how;
        std::function<void()> end;
    } endings[] = {
        {"another finger taps cancel", [&] { Tap(Middle(CancelButton(*gate_).GetSceneObject()), 1); }},
        {"the back key",
         [&] {
             keys_.KeyPress(platform::KeyCode::Escape);
             platform::Engine::Get().RunFrame();
         }},
    };
    for (const auto& ending : endings) {
        for (int held = 0; held < 4; ++held) {
            SCOPED_TRACE(std::string(ending.how) + ", answer " + std::to_string(held));
            Ask();
            const platform::Vector2 at = Middle(answers_[static_cast<size_t>(held)]->GetSceneObject());
            keys_.TouchBegin(0, at);
            platform::Engine::Get().RunFrame();
            ending.end();
            platform::Engine::Get().RunFrame();
            ASSERT_EQ(gate_->Type(), TypeCheck::None);
            Ask();
            ASSERT_EQ(gate_->Type(), TypeCheck::Simple);
            keys_.TouchEnd(0, at);
            platform::Engine::Get().RunFrame();
            EXPECT_TRUE(heard_.empty()) << "the held finger answered";
            EXPECT_FALSE(ParentalCheckManager::Wait().Waiting(platform::Engine::Get().Clock().Time()));
            platform::Engine::Get().RunFrame();
            if (gate_->Type() != TypeCheck::None) CancelButton(*gate_).Click();
            platform::Engine::Get().RunFrame();
        }
    }
    // A tap begun on the open request still answers it.
    Ask();
    Tap(Middle(answers_[static_cast<size_t>(Right(*gate_))]->GetSceneObject()));
    EXPECT_EQ(heard_, std::vector<bool>{true});
}

// A tap on the panel that hits no button is a wrong answer: it ends the request, and the gate
// stays shut for the first wait.
TEST_F(GateTaps, ATapBesideTheAnswersIsAWrongAnswer) {
    const struct {
        const char* where;
        std::function<platform::Vector2()> at;
    } places[] = {
        {"the shade",
         [] {
             return platform::Vector2{5.0f, 5.0f};
         }},
        {"the question", [&] { return Middle(Find(Box(*gate_), "Question")); }},
        {"between two answers",
         [&] {
             const platform::Vector2 a = Middle(answers_[1]->GetSceneObject());
             const platform::Vector2 b = Middle(answers_[2]->GetSceneObject());
             return platform::Vector2{(a.x + b.x) / 2, a.y};
         }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        heard_.clear();
        Ask();
        Tap(place.at());
        EXPECT_EQ(heard_, std::vector<bool>{false});
        EXPECT_FALSE(Panel(*gate_).ActiveSelf());
        Ask();
        EXPECT_EQ(gate_->Type(), TypeCheck::None) << "shut for a while";
        PassTime(AnswerWait::kFirstWait);
        Ask();
        EXPECT_EQ(gate_->Type(), TypeCheck::Simple) << "open again after the first wait";
        Tap(Middle(answers_[static_cast<size_t>(Right(*gate_))]->GetSceneObject()));
        EXPECT_EQ(heard_, (std::vector<bool>{false, true}));
    }
    // The panel left the back key's stack as it closed: the next back press quits.
    Ask();
    Tap({5.0f, 5.0f});
    keys_.KeyPress(platform::KeyCode::Escape);
    platform::Engine::Get().RunFrame();
    EXPECT_TRUE(platform::GetDevice().QuitRequested());
}

// The second tap of a double tap on the button that asked lands on the question as it shows: it
// answers nothing, wherever it lands; a moment later the same taps answer.
TEST_F(GateTaps, ATapInTheQuestionsFirstMomentAnswersNothing) {
    AskAndLayOut();
    Tap({5.0f, 5.0f});
    EXPECT_TRUE(heard_.empty()) << "a tap on the shade";
    EXPECT_EQ(gate_->Type(), TypeCheck::Simple);
    Tap(Middle(answers_[static_cast<size_t>(Wrong(*gate_))]->GetSceneObject()));
    EXPECT_TRUE(heard_.empty()) << "a tap on an answer";
    platform::Engine::Get().RunFrame();
    ASSERT_EQ(gate_->Type(), TypeCheck::None) << "the answer button closed the panel";

    Ask();
    Tap(Middle(answers_[static_cast<size_t>(Right(*gate_))]->GetSceneObject()));
    EXPECT_EQ(heard_, std::vector<bool>{true});
}

}  // namespace
