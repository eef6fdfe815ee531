/*
 * Drives a gate through its panel, buttons and frames, and checks what the askers hear and which
 * request the gate holds. A typical test makes a gate with the fixture, opens a request with
 * NewControl and ends it with an answer or by closing the gate. Between requests the gate rests at
 * type None with the good answer at -1. Only an answer calls the asker back, and a wrong one also
 * shuts the gate for a growing time. That wait is tested twice: alone, with times passed in by
 * hand, and through gates that are destroyed and made again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "gate/answer_wait.h"
#include "gate_fixture.h"
#include "platform/ui/canvas.h"

namespace {

using gate_test::GateTest;
using Orvelle::Tools::AnswerWait;
using Orvelle::Tools::ParentalCheckManager;
using TypeCheck = ParentalCheckManager::TypeCheck;

// The answers a test asker heard.
struct Asker {
    // One entry for each call, in order, so a second call for the same request shows up as an
    // extra entry.
    std::vector<bool> heard;
    ParentalCheckManager::ControlCheck Callback() {
        // The callback keeps a pointer to this Asker, so the Asker must stay in place for as long
        // as a request may still answer.
        return ParentalCheckManager::ControlCheck::From([this](bool pass) { heard.push_back(pass); });
    }
};

TEST_F(GateTest, TheShippedGateStartsHiddenAboveEveryCanvasWithFourAnswers) {
    ParentalCheckManager& gate = MakeGate();
    EXPECT_EQ(ParentalCheckManager::Instance(), &gate);
    EXPECT_EQ(gate.GetSceneObject().GetComponent<platform::Canvas>()->sortingOrder, 32767);
    EXPECT_FALSE(Panel(gate).ActiveSelf());
    EXPECT_EQ(gate.AnswerCount(), 4u);
    EXPECT_EQ(gate.Type(), TypeCheck::None);
    EXPECT_EQ(gate.IdGoodAnswers(), -1);
}

TEST_F(GateTest, ARequestShowsTheQuestionAndOneRightLabelAmongDistinctNumbers) {
    ParentalCheckManager& gate = MakeGate();
    Asker asker;
    // Questions are drawn at random, so one request could pass by luck; fifty make a repeated or
    // misplaced label likely to show.
    for (int request = 0; request < 50; ++request) {
        gate.NewControl(asker.Callback());
        ASSERT_TRUE(Panel(gate).ActiveInHierarchy());
        ASSERT_EQ(QuestionText(gate), gate.Question().Text());
        std::vector<std::string> labels;
        for (int i = 0; i < 4; ++i)
            labels.push_back(AnswerLabel(gate, i));
        // Compared before the sort below, which would break the link between a label's index and
        // its text.
        ASSERT_EQ(labels[static_cast<size_t>(Right(gate))], std::to_string(gate.Question().result));
        // std::unique finds only equal neighbours: 12, 7, 12 would pass as distinct without the
        // sort.
        std::sort(labels.begin(), labels.end());
        ASSERT_EQ(std::unique(labels.begin(), labels.end()), labels.end()) << "two labels alike";
        // The request has to end here, because the next NewControl would be dropped while this one
        // is open.
        CancelButton(gate).Click();
        platform::Engine::Get().RunFrame();
    }
    EXPECT_TRUE(asker.heard.empty()) << "cancelling calls nobody back";
}

TEST_F(GateTest, OneAnswerEndsTheRequestRightOrWrong) {
    ParentalCheckManager& gate = MakeGate();
    Asker asker;
    gate.NewControl(asker.Callback());
    // Kept now, because the clicks further down need this question's right index after its request
    // has ended.
    const int right = Right(gate);
    AnswerButton(gate, Wrong(gate)).Click();
    EXPECT_EQ(asker.heard, std::vector<bool>{false});
    EXPECT_EQ(gate.Type(), TypeCheck::None);
    EXPECT_FALSE(Panel(gate).ActiveSelf());
    // A late answer is tried both ways, through the button on the hidden panel and straight
    // through the method, so the gate can't rely on the panel being hidden.
    AnswerButton(gate, right).Click();
    gate.ButtonAnswer(right);
    EXPECT_EQ(asker.heard, std::vector<bool>{false}) << "the right answer after a wrong one opens nothing";

    gate.NewControl(asker.Callback());
    EXPECT_EQ(gate.Type(), TypeCheck::None) << "shut for a while after a wrong answer";
    PassTime(Orvelle::Tools::AnswerWait::kFirstWait);
    gate.NewControl(asker.Callback());
    AnswerButton(gate, Right(gate)).Click();
    // Three requests but two entries: the one refused during the wait was dropped without calling
    // its asker.
    EXPECT_EQ(asker.heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(gate.Type(), TypeCheck::None);
}

TEST_F(GateTest, ARequestWhileOneIsOpenIsDroppedAndTheFirstAskerStays) {
    ParentalCheckManager& gate = MakeGate();
    Asker first;
    Asker second;
    gate.NewControl(first.Callback());
    const std::string question = QuestionText(gate);
    gate.NewControl(second.Callback());
    EXPECT_EQ(QuestionText(gate), question) << "no new question";
    AnswerButton(gate, Right(gate)).Click();
    EXPECT_EQ(first.heard, std::vector<bool>{true});
    // Still empty after the first request has ended, so the second was dropped and not queued.
    EXPECT_TRUE(second.heard.empty());
}

TEST_F(GateTest, ARequestWithDataHandsItBack) {
    ParentalCheckManager& gate = MakeGate();
    std::vector<std::any> received;
    bool passed = false;
    // std::any_cast needs the exact type. The text is wrapped as a std::string because a bare
    // literal would be held as a const char* and make the cast below throw.
    gate.NewControl(
        ParentalCheckManager::ControlCheck_Datas::From([&](bool pass, const std::vector<std::any>& d) {
            passed = pass;
            // Copied, since the checks run after the callback has returned and its reference is
            // gone.
            received = d;
        }),
        {std::any(std::string("store")), std::any(7)});
    EXPECT_EQ(gate.Type(), TypeCheck::Datas);
    AnswerButton(gate, Right(gate)).Click();
    EXPECT_TRUE(passed);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(received[0]), "store");
    EXPECT_EQ(std::any_cast<int>(received[1]), 7);
}

TEST_F(GateTest, HidingThePanelOrDisablingTheGateEndsTheRequestWithoutAnAnswer) {
    ParentalCheckManager& gate = MakeGate();
    Asker asker;
    const struct {
        const char* how;
        std::function<void()> end;
    } ways[] = {
        {"cancel button", [&] { CancelButton(gate).Click(); }},
        {"back key",
         [&] {
             keys_.KeyPress(platform::KeyCode::Escape);
             platform::Engine::Get().RunFrame();
         }},
        {"panel hidden by other code", [&] { Panel(gate).SetActive(false); }},
        {"gate disabled", [&] { gate.SetEnabled(false); }},
    };
    for (const auto& way : ways) {
        // Lets the rows stand in any order, as one of them leaves the gate disabled.
        gate.SetEnabled(true);
        gate.NewControl(asker.Callback());
        ASSERT_EQ(gate.Type(), TypeCheck::Simple) << way.how;
        way.end();
        platform::Engine::Get().RunFrame();
        EXPECT_FALSE(Panel(gate).ActiveInHierarchy()) << way.how;
        EXPECT_EQ(gate.Type(), TypeCheck::None) << way.how;
        EXPECT_EQ(gate.IdGoodAnswers(), -1) << way.how;
        // A late answer must reach nobody and must not count as wrong either: a wait started here
        // would refuse the next turn's request and fail its Simple check.
        gate.ButtonAnswer(0);
        gate.ButtonAnswer(1);
    }
    EXPECT_TRUE(asker.heard.empty());
}

TEST_F(GateTest, ASecondGateRemovesItselfAndADestroyedOneIsForgotten) {
    ParentalCheckManager& first = MakeGate();
    platform::Resources::Load<platform::ObjectTemplate>("ParentalGate")->Instantiate();
    // No frame has run since the second gate was made, so it must be gone as soon as it is
    // instantiated.
    std::vector<ParentalCheckManager*> gates;
    platform::FindObjectsOfType(gates);
    EXPECT_EQ(gates, std::vector<ParentalCheckManager*>{&first});
    EXPECT_EQ(ParentalCheckManager::Instance(), &first);
    platform::DestroyImmediate(&first.GetSceneObject());
    EXPECT_EQ(ParentalCheckManager::Instance(), nullptr);
    ParentalCheckManager& third = MakeGate();
    EXPECT_EQ(ParentalCheckManager::Instance(), &third);
}

TEST_F(GateTest, TheCallbackMayDestroyTheGateOrAskAgainAtOnce) {
    ParentalCheckManager& gate = MakeGate();
    int asked = 0;
    // Declared before it is assigned because the lambda refers to the variable itself in order to
    // ask again with the same callback.
    ParentalCheckManager::ControlCheck askAgain;
    askAgain = ParentalCheckManager::ControlCheck::From([&](bool) {
        // The first call makes asked 1 and asks again; the second makes it 2 and stops the chain.
        if (++asked < 2) ParentalCheckManager::Instance()->NewControl(askAgain);
    });
    gate.NewControl(askAgain);
    AnswerButton(gate, Right(gate)).Click();
    EXPECT_EQ(gate.Type(), TypeCheck::Simple) << "asked again from the callback";
    EXPECT_TRUE(Panel(gate).ActiveInHierarchy());
    platform::Engine::Get().RunFrame();
    EXPECT_EQ(gate.Type(), TypeCheck::Simple) << "the first request's watcher leaves the second alone";
    AnswerButton(gate, Right(gate)).Click();
    platform::Engine::Get().RunFrame();
    EXPECT_EQ(asked, 2);

    // The reference `gate` is dead once the callback has destroyed the object, so the check goes
    // through a Ref, which can tell that it is gone.
    const platform::Ref<platform::SceneObject> object(&gate.GetSceneObject());
    gate.NewControl(ParentalCheckManager::ControlCheck::From(
        [](bool) { platform::DestroyImmediate(&ParentalCheckManager::Instance()->GetSceneObject()); }));
    // Any label will do, since the callback ignores whether the answer was right.
    AnswerButton(gate, 2).Click();
    EXPECT_TRUE(object.IsNull());
    // Work left over from the destroyed gate's request would run in these frames.
    platform::Engine::Get().RunFrames(2);
    EXPECT_EQ(ParentalCheckManager::Instance(), nullptr);
}

TEST(AnswerWait, GrowsWithEveryWrongAnswerUpToAMinuteAndIsForgottenByARightOneOrAQuietSpell) {
    AnswerWait wait;
    EXPECT_FALSE(wait.Waiting(0.0f));
    // Each wrong answer comes as the wait before it ends.
    float now = 10.0f;
    // The wait doubles from 2 to 32, and the next step, 64, is cut to 60. With each wrong answer
    // at the end of the last wait, now runs 10, 12, 16, 24, 40, 72, 132 and ends at 192.
    for (const float expected : {2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 60.0f, 60.0f}) {
        wait.Wrong(now);
        EXPECT_FLOAT_EQ(wait.Remaining(now), expected);
        EXPECT_TRUE(wait.Waiting(now + expected - 0.01f));
        // The end itself no longer waits: after a wrong answer at 10, 11.99 is shut and 12 is
        // open.
        EXPECT_FALSE(wait.Waiting(now + expected));
        now += expected;
    }
    wait.Right();
    wait.Wrong(now);
    EXPECT_FLOAT_EQ(wait.Remaining(now), 2.0f) << "a right answer forgets the wrong ones";

    // A wrong answer during a running wait counts too, and the new wait starts from it.
    wait.Wrong(now);
    EXPECT_FLOAT_EQ(wait.Remaining(now), 4.0f);
    now += AnswerWait::kForgetAfter - 1.0f;
    wait.Wrong(now);
    EXPECT_FLOAT_EQ(wait.Remaining(now), 8.0f) << "short of five quiet minutes";
    // The quiet spell is measured from the last wrong answer, not from the end of its 8 second
    // wait, and its exact length is enough.
    now += AnswerWait::kForgetAfter;
    wait.Wrong(now);
    EXPECT_FLOAT_EQ(wait.Remaining(now), 2.0f) << "after five quiet minutes";
}

TEST_F(GateTest, AGateMadeAnewKeepsTheWaitAndAWorldResetForgetsIt) {
    Asker asker;
    ParentalCheckManager& first = MakeGate();
    first.NewControl(asker.Callback());
    AnswerButton(first, Wrong(first)).Click();
    platform::DestroyImmediate(&first.GetSceneObject());
    ParentalCheckManager& second = MakeGate();
    // Refused although this gate has never had an answer, so the wait must be kept outside the
    // gate object.
    second.NewControl(asker.Callback());
    EXPECT_EQ(second.Type(), TypeCheck::None) << "the menu loaded again does not open the gate";

    // No time is passed here, so it is the reset that ends the wait. Both earlier gate references
    // must not be used after it.
    platform::Engine::Get().Reset();
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    ParentalCheckManager& third = MakeGate();
    third.NewControl(asker.Callback());
    EXPECT_EQ(third.Type(), TypeCheck::Simple);
}

}  // namespace
