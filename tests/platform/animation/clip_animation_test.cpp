/*
 * Runs clips on scene objects frame by frame and checks which events fire, which fields move, and
 * what happens when an event ends its object or throws. Tests build a clip in memory, hand it to a
 * component and let the engine run frames of a fixed step; the journal then tells what was called.
 * The clip stays owned by the test, and the component gets a plain pointer, so it must live as
 * long as frames run. The last test counts allocations, and its macro has to be defined before the
 * counter's header is included.
 */
#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "animation_fixture.h"
#include "platform/animation/animation_state_machine.h"
#include "platform/animation/clip_animation.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace animation_test {
namespace {

using platform::ClipAnimation;
using platform::SceneObject;

// Compares whole lines, so "lamp.Ping1" does not count "lamp.Ping10".
int Count(const std::string& entry) {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
}

// Time is given as a step and a number of frames, so a case can make one step jump over several
// events or over the end of the clip.
struct EventCase {
    const char* name;
    bool loop;
    float step;
    int frames;
    std::vector<int> expected;  // firings of the events at 0.05, 0.35, 0.65, 0.95
};

class ClipEvents : public AnimationTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ClipEvents, FireOncePerPassAtTheirTimes) {
    const EventCase& c = GetParam();
    // Replaces the step of 0.1 s that the fixture's constructor set.
    platform::Engine::Get().Clock().SetFixedStep(c.step);
    auto clip = EventClip(1.0f, c.loop, {0.05f, 0.35f, 0.65f, 0.95f});
    SceneObject& lamp = SceneObject::Create("lamp");
    lamp.AddComponent<Lamp>();
    lamp.AddComponent<ClipAnimation>().clip = clip.get();
    lamp.GetComponent<ClipAnimation>()->Play();
    platform::Engine::Get().RunFrames(c.frames);
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(Count("lamp.Ping" + std::to_string(i)), c.expected[i]) << "event " << i;
    // A looping clip goes on playing, while the others have run past their end and stopped.
    EXPECT_EQ(lamp.GetComponent<ClipAnimation>()->IsPlaying(), c.loop);
}

// The counts follow from the time played. In the second case the first event is due at 0.05, 1.05,
// 2.05 and 3.05, which makes 4; the next one is due for the fourth time at 3.35, which is not
// reached, so it stays at 3. In the last case a single step of 5 s passes the whole clip, and each
// event still fires once.
INSTANTIATE_TEST_SUITE_P(Table, ClipEvents,
                         ::testing::Values(EventCase{"LoopSmallSteps", true, 0.1f, 25, {3, 3, 2, 2}},
                                           EventCase{
                                               "LoopStepsOverEventsAndWraps", true, 0.3f, 12, {4, 3, 3, 3}},
                                           EventCase{"OnceStepsOverEvents", false, 0.3f, 10, {1, 1, 1, 1}},
                                           EventCase{"OnceOneBigFrame", false, 5.0f, 2, {1, 1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, EventAtTheEndOfAClipThatDoesNotLoopFiresOnce) {
    auto clip = EventClip(1.0f, false, {1.0f});
    SceneObject& lamp = SceneObject::Create("lamp");
    lamp.AddComponent<Lamp>();
    lamp.AddComponent<ClipAnimation>().clip = clip.get();
    lamp.GetComponent<ClipAnimation>()->Play();
    // Runs well past the end at 1 s, so a second firing would show.
    platform::Engine::Get().RunFrames(20);
    EXPECT_EQ(Count("lamp.Ping0"), 1);
}

TEST_F(AnimationTest, SamplingMovesAChildAndAReflectedFieldInsideARecord) {
    platform::AnimationClip clip;
    clip.length = 1.0f;
    // The path leads from the object with the component down to the one that moves; an empty path
    // is that object itself. "tint.a" goes on into a field of a record.
    clip.curves.push_back({"arm/hand", "Transform", "localPosition.x", {{0.0f, 0.0f}, {1.0f, 2.0f}}});
    clip.curves.push_back({"", "AnimationTest.Lamp", "glow", {{0.0f, 1.0f}, {1.0f, 1.0f}}});
    clip.curves.push_back({"", "AnimationTest.Lamp", "tint.a", {{0.0f, 0.0f}, {1.0f, 1.0f}}});
    SceneObject& root = SceneObject::Create("root");
    SceneObject& arm = SceneObject::Create("arm");
    arm.SetParent(&root);
    SceneObject& hand = SceneObject::Create("hand");
    hand.SetParent(&arm);
    Lamp& lamp = root.AddComponent<Lamp>();
    root.AddComponent<ClipAnimation>().clip = &clip;
    root.GetComponent<ClipAnimation>()->Play();
    platform::Engine::Get().RunFrames(5);  // 0.5 s: the step reads the frame time of each frame
    const float t = root.GetComponent<ClipAnimation>()->Time();
    // Without this, a clip stuck at time 0 would pass, since the moving curves start at 0 like the
    // fields. The expected values come from the curves at the time reported, so they do not depend
    // on the exact number of steps.
    ASSERT_GT(t, 0.2f);
    EXPECT_FLOAT_EQ(hand.GetTransform().LocalPosition().x, clip.curves[0].curve.Evaluate(t));
    EXPECT_FLOAT_EQ(lamp.glow, 1.0f);
    EXPECT_FLOAT_EQ(lamp.tint.a, clip.curves[2].curve.Evaluate(t));
    // Only the object at the end of the path moves, not those it passes through.
    EXPECT_EQ(arm.GetTransform().LocalPosition().x, 0.0f);
}

TEST_F(AnimationTest, BadCurvesAreReportedWithTheFieldAndTheRestPlays) {
    platform::AnimationClip clip;
    clip.SetName("broken");
    clip.length = 1.0f;
    clip.curves.push_back({"", "AnimationTest.Lamp", "brightness", {{0.0f, 1.0f}}});
    clip.curves.push_back({"", "AnimationTest.Lamp", "glow", {{0.0f, 3.0f}}});
    clip.events.push_back({0.0f, "Vanish", 0, 0, ""});
    const platform::log::Capture log;
    // A curve names its type, so a wrong field is found here. A method depends on the components
    // of the object, so it is reported only at Play. The capture has to exist before both.
    clip.Prepare();
    EXPECT_TRUE(log.Contains("'broken': curves[0].field: AnimationTest.Lamp has no field 'brightness'"));
    SceneObject& object = SceneObject::Create("thing");
    Lamp& lamp = object.AddComponent<Lamp>();
    object.AddComponent<ClipAnimation>().clip = &clip;
    object.GetComponent<ClipAnimation>()->Play();
    EXPECT_TRUE(log.Contains("events[0].functionName: no component on 'thing' has a method 'Vanish'"));
    platform::Engine::Get().RunFrames(2);
    // The bad curve is dropped alone; the one beside it has a single key and holds 3.
    EXPECT_FLOAT_EQ(lamp.glow, 3.0f);
}

// Events that end their own object, then an event that would follow in the same frame.
struct EndCase {
    const char* method;
};
class EventsThatEndTheirObject : public AnimationTest, public ::testing::WithParamInterface<EndCase> {};

// A step of 0.1 s covers both events, so the second one would follow at once if the first had not
// ended the object. Three objects are used because "a" ends itself while the others still wait for
// their turn: "b" must be neither skipped nor stepped twice.
TEST_P(EventsThatEndTheirObject, BreakNothing) {
    auto clip = EventClip(1.0f, true, {0.01f, 0.02f});
    // The clip was prepared with "Ping", so it is prepared again after the name changes.
    clip->events[0].functionName = GetParam().method;
    clip->Prepare();
    std::vector<SceneObject*> objects;
    for (const char* name : {"a", "b", "c"}) {
        SceneObject& o = SceneObject::Create(name);
        o.AddComponent<Lamp>();
        o.AddComponent<ClipAnimation>().clip = clip.get();
        objects.push_back(&o);
    }
    // Play is not called; the clips are expected to start by themselves.
    platform::Engine::Get().RunFrames(3);
    // Each object ended itself at its first event; none reached the second one.
    EXPECT_EQ(Count("a.Ping1"), 0);
    EXPECT_EQ(Count("c.Ping1"), 0);
    EXPECT_EQ(Count(std::string("b.") + GetParam().method), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, EventsThatEndTheirObject,
                         ::testing::Values(EndCase{"DestroySelf"}, EndCase{"DestroySelfNow"},
                                           EndCase{"Deactivate"}),
                         [](const auto& info) { return std::string(info.param.method); });

// "bad" is created before "good", and the exception from its event must not keep the other object
// from playing in the same frame.
TEST_F(AnimationTest, ThrowingEventIsLoggedAndTheFrameGoesOn) {
    auto failing = EventClip(1.0f, true, {0.01f, 0.02f}, "Fail");
    failing->events[1].functionName = "Ping";
    failing->Prepare();
    auto pinging = EventClip(1.0f, true, {0.01f});
    SceneObject& bad = SceneObject::Create("bad");
    bad.AddComponent<Lamp>();
    bad.AddComponent<ClipAnimation>().clip = failing.get();
    SceneObject& good = SceneObject::Create("good");
    good.AddComponent<Lamp>();
    good.AddComponent<ClipAnimation>().clip = pinging.get();
    const platform::log::Capture log;
    platform::Engine::Get().RunFrame();
    EXPECT_TRUE(log.Contains("AnimationTest.Lamp on 'bad' threw: lamp burnt out")) << log.Lines().size();
    EXPECT_EQ(Count("good.Ping0"), 1);
}

TEST_F(AnimationTest, SteadyFramesAllocateNothing) {
    auto clip = EventClip(0.5f, true, {0.1f, 0.3f});
    clip->curves.push_back({"", "AnimationTest.Lamp", "glow", {{0.0f, 0.0f}, {0.5f, 1.0f}}});
    clip->curves.push_back({"", "Transform", "localEulerAngles.z", {{0.0f, 0.0f}, {0.5f, 90.0f}}});
    clip->Prepare();
    platform::AnimationController controller;
    controller.parameters.push_back({"Go", 9, 0, 0, false});
    platform::AnimationController::State a{"A", clip.get(), 1.0f, 1.0f, false, {}};
    platform::AnimationController::State b{"B", clip.get(), 2.0f, 1.0f, false, {}};
    // The two states lead to each other by exit time, one way with a cross-fade of 0.2 s and the
    // other without, so transitions also happen during the counted frames.
    a.transitions.push_back({"B", true, 0.9f, 0.2f, {}});
    b.transitions.push_back({"A", true, 0.9f, 0.0f, {}});
    controller.layers.push_back({"Base", 1.0f, "A", {a, b}, {}});
    controller.Prepare();
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = SceneObject::Create("o" + std::to_string(i));
        o.AddComponent<Lamp>();
        o.AddComponent<platform::AnimationStateMachine>().SetController(&controller);
        o.AddComponent<ClipAnimation>().clip = clip.get();
    }
    // Lets first-time work and growing buffers settle before the count starts.
    platform::Engine::Get().RunFrames(30);
    Journal().clear();
    // Ping appends to the journal, so its growth would be counted as well. The clip components
    // alone add about 800 lines: 20 objects, 20 passes of 0.5 s, two events. The lines are short,
    // at most nine characters as in "o19.Ping1", which common standard libraries store without
    // allocating.
    Journal().reserve(10000);
    const long before = testing_support::Allocations();
    platform::Engine::Get().RunFrames(100);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    // Zero allocations would prove nothing if no event had fired.
    EXPECT_GT(Journal().size(), 0u);
}

}  // namespace
}  // namespace animation_test
