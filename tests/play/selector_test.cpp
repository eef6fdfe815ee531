/*
 * Exercises Selector, which sends a list of id and play type pairs to a controller at once, by
 * chance or after a delay. Frames advance a fixed clock, so delays are checked by counting frames,
 * and results are read from the tracks played, the Journal and the controller. Pause, Resume and
 * Abort are tested on both pending actions and players already running. Further cases remove the
 * controller or the selector's owner part way, throw from a play, and check that counting down
 * allocates nothing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "play/selector.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using Orvelle::Tools::Selector;
using Conditions = Selector::Conditions;
using PlayType = Selector::PlayType;

// Frames of 0.25 s; the speaker plays "door" (2 s) and "bell" (endless).
class SelectorTest : public PlayTest {
  protected:
    SelectorTest() {
        // A step of 0.25 is exact in binary floating point, so sums of frames hit whole delays
        // exactly: 4 frames are 1 s and 8 are 2 s.
        platform::Engine::Get().Clock().SetFixedStep(0.25f);
        Frames(1);  // the frame time is the last frame's: one of the new step from now on
        Add("door", "creak").length = 2.0f;
        Add("bell", "ring").length = -1.0f;
    }
    Selector Make(Conditions condition, float min, float max,
                  std::vector<Selector::SelectionPlayType> values) {
        return Selector(condition, min, max, controller, false, std::move(values));
    }
};

TEST_F(SelectorTest, ConditionsChooseWhenTheActionsGo) {
    // The minimum of 5 s is ignored under Default, which neither waits nor draws a chance. The
    // lifetime reported below is the 2 s of the door container.
    Selector now = Make(Conditions::Default, 5.0f, 0.0f, {{"door", PlayType::Play}, {"", PlayType::Play}});
    now.Fire();
    EXPECT_EQ(Played(), std::vector<std::string>{"creak"}) << "at once; the entry without an id is skipped";
    EXPECT_EQ(now.GetLifetime(), 2.0f);
    EXPECT_FALSE(now.IsRunning());

    Selector timed = Make(Conditions::Timed, 2.0f, 0.0f, {{"door", PlayType::Play}});
    timed.Fire();
    EXPECT_EQ(timed.GetDelay(), 2.0f);
    EXPECT_TRUE(timed.IsRunning());
    // Seven frames are 1.75 s, still short of the 2 s delay; the eighth reaches it and the action
    // runs on that frame.
    Frames(7);
    EXPECT_EQ(Played().size(), 1u);
    Frames(1);  // 2 s
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_FALSE(timed.IsRunning()) << "the timer leaves the host with nothing pending";
    EXPECT_EQ(timed.GetDelay(), 0.0f);

    Selector ranged = Make(Conditions::RangeTimed, 0.5f, 1.0f, {{"door", PlayType::Play}});
    ranged.Fire();
    EXPECT_GE(ranged.GetDelay(), 0.5f);
    EXPECT_LE(ranged.GetDelay(), 1.0f);
}

TEST_F(SelectorTest, PercentageSendsWithItsChance) {
    // A chance of 1 must send on every one of the 20 fires, whatever the random draw gives.
    Selector always = Make(Conditions::Percentage, 1.0f, 0.0f, {{"door", PlayType::Play}});
    for (int i = 0; i < 20; ++i)
        always.Fire();
    EXPECT_EQ(Played().size(), 20u);
    // Empties the list so that the counts below belong to the second selector alone.
    Tracks().clear();
    Selector quarter = Make(Conditions::Percentage, 0.25f, 0.0f, {{"door", PlayType::Play}});
    for (int i = 0; i < 400; ++i)
        quarter.Fire();
    // 400 fires at 0.25 average 100 plays with a standard deviation of about 8.7. The bounds lie
    // 40 away, over four deviations, so chance alone very rarely fails the test.
    EXPECT_GT(Played().size(), 60u);
    EXPECT_LT(Played().size(), 140u);
}

TEST_F(SelectorTest, PendingActionsRunInTurnAndHoldWhilePaused) {
    Selector two = Make(Conditions::Timed, 1.0f, 0.0f, {{"door", PlayType::Play}});
    two.Fire();
    Selector three =
        Make(Conditions::Timed, 3.0f, 0.0f, {{"bell", PlayType::Play}, {"door", PlayType::Pause}});
    three.Fire();
    // Four frames are 1 s: the first selector's action comes due, while the other has 2 of its 3 s
    // left.
    Frames(4);
    EXPECT_EQ(Played(), std::vector<std::string>{"creak"});
    EXPECT_FALSE(two.IsRunning());

    Journal().clear();
    three.Pause();  // 1 s into its 3 s
    EXPECT_TRUE(three.IsPaused());
    // The pause goes to both bell and door, but only the door has a running player by now, so a
    // single entry is journaled.
    EXPECT_EQ(Journal(), std::vector<std::string>{"creak.Pausing"}) << "Pause is sent for every id";
    // Five seconds pass, well over the 2 s left, yet the remaining delay stays at 2.
    Frames(20);
    EXPECT_EQ(Played().size(), 1u);
    EXPECT_TRUE(three.IsRunning()) << "registered while paused";
    EXPECT_EQ(three.GetDelay(), 2.0f);
    three.Resume();
    EXPECT_EQ(Journal().back(), "creak.Resuming");
    // After the resume, 7 frames use 1.75 of the remaining 2 s and the next one sets off the bell.
    Frames(7);
    EXPECT_EQ(Played().size(), 1u);
    Frames(1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"creak", "ring"}));
}

TEST_F(SelectorTest, AbortDropsPendingActionsAndAbortsEveryId) {
    Selector played = Make(Conditions::Default, 0.0f, 0.0f, {{"bell", PlayType::Play}});
    played.Fire();
    Selector later =
        Make(Conditions::Timed, 1.0f, 0.0f, {{"bell", PlayType::Play}, {"door", PlayType::Play}});
    later.Fire();
    later.Abort();
    EXPECT_EQ(later.GetDelay(), 0.0f);
    Frames(8);
    EXPECT_EQ(Played(), std::vector<std::string>{"ring"}) << "nothing pending ran";
    // Abort works by id, not by who started the player: this bell was played by the other
    // selector.
    EXPECT_EQ(controller->Running("bell"), 0u) << "the bell was aborted at once";
    EXPECT_FALSE(later.IsRunning());
}

TEST_F(SelectorTest, MissingControllerSendsNothingAndAnswersZero) {
    Selector none(Conditions::Default, 0.0f, 0.0f, nullptr, false, {{"door", PlayType::Play}});
    none.Fire();
    none.Pause();
    none.Abort();
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(none.GetLifetime(), 0.0f);
    Selector gone = Make(Conditions::Timed, 0.5f, 0.0f, {{"door", PlayType::Play}});
    gone.Fire();
    // The action is already pending here. The four frames below cover 1 s, twice its delay, so it
    // comes due with no controller left and must end quietly.
    platform::DestroyImmediate(object);  // the controller goes before the action is due
    Frames(4);
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(gone.IsRunning());
}

// Holds a selector; the container "wreck" destroys this holder when played.
struct Holder : platform::Component {
    // Lives inside the component, so destroying the holder object destroys the selector while its
    // Fire is still running.
    Selector selector;
};

TEST_F(SelectorTest, SendsSurviveAPlayThatDestroysTheSelectorsOwner) {
    platform::SceneObject& holderObject = platform::SceneObject::Create("holder");
    Holder& holder = holderObject.AddComponent<Holder>();
    Add("wreck", "crash").onPlay = [&holderObject] { platform::DestroyImmediate(&holderObject); };
    holder.selector = Make(Conditions::Default, 0.0f, 0.0f,
                           {{"wreck", PlayType::Play}, {"door", PlayType::Play}, {"bell", PlayType::Play}});
    // The first of three sends destroys the selector, so the rest can depend on nothing stored in
    // it. The test does not touch the holder after this line either.
    holder.selector.Fire();
    EXPECT_EQ(Played(), (std::vector<std::string>{"crash", "creak", "ring"}));
}

// The fault container throws from onPlay, before its track is recorded, so only the door's label
// shows up. Two frames are exactly the 0.5 s delay.
TEST_F(SelectorTest, ADelayedActionThatThrowsIsDroppedAndTheRestRun) {
    Add("fault", "fault").onPlay = [] { throw std::runtime_error("broken speaker"); };
    Selector selector =
        Make(Conditions::Timed, 0.5f, 0.0f, {{"fault", PlayType::Play}, {"door", PlayType::Play}});
    selector.Fire();
    Frames(2);
    EXPECT_EQ(Played(), std::vector<std::string>{"creak"});
    EXPECT_FALSE(selector.IsRunning());
    selector.Fire();  // the selector still works afterwards
    EXPECT_TRUE(selector.IsRunning());
}

TEST_F(SelectorTest, PendingActionsCountDownWithoutAllocating) {
    std::vector<Selector> selectors;
    for (int i = 0; i < 8; ++i)
        selectors.push_back(
            Make(Conditions::Timed, 100.0f + static_cast<float>(i), 0.0f, {{"door", PlayType::Play}}));
    // Firing starts once the vector is full, so its growth never moves a selector that has actions
    // pending.
    for (Selector& selector : selectors)
        selector.Fire();
    selectors[3].Pause();  // a held one is polled too
    Frames(2);
    const long before = testing_support::Allocations();
    Frames(50);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    // The 2 warm-up and 50 measured frames take 13 s off the 100 s delay, leaving 87 s. Since 100
    // s is the shortest delay, no action comes due during the count.
    EXPECT_FLOAT_EQ(selectors[0].GetDelay(), 100.0f - 52 * 0.25f);
}

}  // namespace
}  // namespace play_test
