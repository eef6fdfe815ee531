// The frame's per-component walks: what they cost in allocations, which hooks they reach, and
// what happens when game code throws inside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "probe_component.h"
#include "world_test.h"

using platform::Component;
using platform::Engine;
using platform::Ref;
using platform::SceneObject;
using test::HookLog;
using test::Probe;
using test::Script;
using test::ScriptedProbe;

namespace {

// Starts each test with an empty hook log, since the log is shared by all probes.
class FrameWalk : public test::WorldTest {
  protected:
    void SetUp() override { HookLog().clear(); }
};

// Holds both counts in the base, so a test can read the count that a subclass doesn't raise as
// well as the one it does.
struct Counter : Component {
    int frames = 0;
    int afters = 0;
};
struct FrameCounter : Counter {
    void OnFrame() override { ++frames; }
};
struct AfterCounter : Counter {
    void OnAfterFrame() override { ++afters; }
};
// Overrides no hook; it stands for components that the per-frame walks have no reason to call.
struct Quiet : Component {};

TEST_F(FrameWalk, EachPerFrameHookReachesExactlyTheComponentsThatOverrideIt) {
    SceneObject& object = SceneObject::Create("o");
    auto& frame = object.AddComponent<FrameCounter>();
    auto& after = object.AddComponent<AfterCounter>();
    object.AddComponent<Quiet>();
    Engine::Get().RunFrames(3);
    EXPECT_EQ(frame.frames, 3);
    // Three frames give three calls each. The disabled frame below adds none and the last two
    // frames add two, hence 5 and not 6.
    EXPECT_EQ(after.afters, 3);
    // Leaving and coming back keeps the hooks it overrides.
    frame.SetEnabled(false);
    after.SetEnabled(false);
    Engine::Get().RunFrame();
    frame.SetEnabled(true);
    after.SetEnabled(true);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(frame.frames, 5);
    EXPECT_EQ(after.afters, 5);
    EXPECT_EQ(frame.afters + after.frames, 0);
}

// Compares the allocation counter before and after 100 frames over 50 objects, so even one
// allocation in one frame fails the test.
TEST_F(FrameWalk, SteadyStateFramesAllocateNothing) {
    for (int i = 0; i < 50; ++i) {
        SceneObject& object = SceneObject::Create("o");
        object.AddComponent<FrameCounter>();
        object.AddComponent<AfterCounter>();
        object.AddComponent<Quiet>();
        // Every fifth object, 10 of the 50, is inactive, so the walks also have components to
        // leave out.
        if (i % 5 == 0) object.SetActive(false);
    }
    Engine::Get().RunFrames(3);  // first frames: first-frame hooks, the lists settle
    // Read after the warm-up frames; otherwise the one-time growth of the lists would count
    // against the steady state.
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(100);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

// A hook that throws: logged with the hook, class and object path; every other component still
// gets its hooks, the deferred destroys flush and the clock advances.
struct ThrowCase {
    const char* hook;
    // Names the script action that will throw, as a pointer to member, so one test body serves all
    // the hooks.
    Script::Action Script::*slot;
    // Makes the hook run (after the thrower was added, which runs the creation hooks).
    void (*trigger)(SceneObject& thrower);
};

// Does nothing itself: the test runs a frame after the trigger anyway, and the creation hooks have
// thrown by then.
void RunOneFrame(SceneObject&) {}
void Deactivate(SceneObject& o) { o.SetActive(false); }
void DestroyNow(SceneObject& o) { platform::DestroyImmediate(&o); }
void QuitApp(SceneObject&) { Engine::Get().Quit(); }

// Pairs each hook with its script slot and with what sets it off. The last three need a trigger of
// their own, because an ordinary frame doesn't disable, destroy or quit.
const ThrowCase kThrowCases[] = {
    {"OnCreate", &Script::create, RunOneFrame},    {"OnEnable", &Script::enable, RunOneFrame},
    {"OnFirstFrame", &Script::first, RunOneFrame}, {"OnFrame", &Script::frame, RunOneFrame},
    {"OnAfterFrame", &Script::after, RunOneFrame}, {"OnDisable", &Script::disable, Deactivate},
    {"OnDestroy", &Script::destroy, DestroyNow},   {"OnQuit", &Script::quit, QuitApp},
};

class ThrowingHook : public FrameWalk, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingHook, IsLoggedAndTheFrameGoesOn) {
    const ThrowCase& c = GetParam();
    // Must exist before the components are added, because OnCreate and OnEnable already throw
    // inside AddComponent.
    platform::log::Capture capture;
    SceneObject& level = SceneObject::Create("level");
    SceneObject& thrower = SceneObject::Create("thrower");
    // The parent makes the logged path two levels deep: 'level/thrower'.
    thrower.SetParent(&level);
    Script script;
    // Fills just the slot under test, so the other hooks of the thrower run without throwing.
    script.*c.slot = [](Component&) { throw std::runtime_error("boom"); };
    thrower.AddComponent<ScriptedProbe>("t", script);
    // Sits on the same object after the thrower, so it gets the hook only if the walk goes on past
    // the exception.
    thrower.AddComponent<Probe>("sibling");
    SceneObject::Create("bystander").AddComponent<Probe>("b");
    const Ref<SceneObject> doomed(&SceneObject::Create("doomed"));
    // Queued here and carried out at the end of the frame below, which shows that the throw didn't
    // cut the frame short.
    platform::Destroy(doomed.Get());
    const uint64_t frames = Engine::Get().Clock().FrameCount();

    c.trigger(thrower);
    Engine::Get().RunFrame();

    // For the OnFrame case the line must contain "OnFrame of test::ScriptedProbe on
    // 'level/thrower' threw: boom".
    EXPECT_TRUE(
        capture.Contains(std::string(c.hook) + " of test::ScriptedProbe on 'level/thrower' threw: boom"))
        << (capture.Lines().empty() ? std::string("nothing logged") : capture.Lines().front());
    const std::string hook = c.hook;
    // Picks the sibling's log entry that proves the walk continued. The per-frame hooks share
    // "after", the last of them: when OnFrame throws, "sibling.after" shows that the later walk
    // also reached the object.
    const std::string step = hook == "OnCreate"    ? "create"
                             : hook == "OnEnable"  ? "enable"
                             : hook == "OnDisable" ? "disable"
                             : hook == "OnDestroy" ? "destroy"
                             : hook == "OnQuit"    ? "quit"
                                                   : "after";
    const auto& log = HookLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "sibling." + step), log.end()) << "the sibling still ran";
    // The bystander is on another object, so it still gets its frame when the thrower has been
    // deactivated or destroyed.
    EXPECT_NE(std::find(log.begin(), log.end(), "b.after"), log.end()) << "the frame went on";
    EXPECT_TRUE(doomed.IsNull()) << "deferred destroys flushed";
    EXPECT_EQ(Engine::Get().Clock().FrameCount(), frames + 1) << "the clock advanced";
}

INSTANTIATE_TEST_SUITE_P(Hooks, ThrowingHook, ::testing::ValuesIn(kThrowCases),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) {
                             return std::string(info.param.hook);
                         });

}  // namespace
