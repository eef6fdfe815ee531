/*
 * Checks the life of objects and components through the hooks they log and the handles that point
 * at them. The tests build a small world, act on it or run frames, then compare the shared hook
 * log, the handles or the transforms. They cover the order of hooks, services and routines in a
 * frame, deferred and immediate destruction, activation, detached trees and scene unloading.
 * Others check parenting, angles, looking at a target and quitting. Static assertions fix at
 * compile time how handles treat const.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "probe_component.h"
#include "world_test.h"

using platform::Engine;
using platform::Ref;
using platform::SceneObject;
using test::HookLog;
using test::Probe;

namespace {

class Lifecycle : public test::WorldTest {
  protected:
    void SetUp() override { HookLog().clear(); }
};

// Records, through a routine, at which frame steps the routine waits resume.
platform::Routine StepRecorder(std::string label) {
    // The label is taken by value, so the coroutine keeps its own copy across the waits; a
    // reference to the caller's temporary would dangle after the first one.
    HookLog().push_back(label + ".start");
    co_await platform::NextFrame{};
    HookLog().push_back(label + ".next");
    co_await platform::EndOfFrame{};
    HookLog().push_back(label + ".eof");
}

// Starts its routine from the first-frame hook, so the first wait begins inside frame 0 and ends
// in frame 1.
class Recorder : public platform::Component {
  protected:
    void OnFirstFrame() override { StartRoutine(StepRecorder("r")); }
};

// Marks the drawing step in the log, so the end-of-frame wait can be shown to resume after it.
struct DrawProbe : platform::FrameService {
    void RunStep() override { HookLog().push_back("draw"); }
};

TEST_F(Lifecycle, HooksRunInTheDocumentedFrameOrder) {
    SceneObject& object = SceneObject::Create("thing");
    object.AddComponent<Probe>("p");
    object.AddComponent<Recorder>();
    DrawProbe drawer;
    Engine::Get().AddService(platform::FrameStep::Drawing, drawer);

    // Adding a component to an active object runs create and enable at once; the first-frame hook
    // waits for a frame.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"p.create", "p.enable"}));
    HookLog().clear();
    Engine::Get().RunFrame();  // frame 0: first-frame hooks start the routine
    // The routine runs up to its first wait inside the first-frame hook, so r.start comes before
    // p.frame.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"p.first", "r.start", "p.frame", "p.after", "draw"}));
    HookLog().clear();
    Engine::Get().RunFrame();  // frame 1: the routine resumes after OnFrame, then at the end of the frame
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"p.frame", "r.next", "p.after", "draw", "r.eof"}));
    // The drawer is a local, so it is unregistered before it goes out of scope.
    Engine::Get().RemoveService(drawer);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRunsChildrenFirst) {
    SceneObject& parent = SceneObject::Create("parent");
    Probe& parentProbe = parent.AddComponent<Probe>("parent");
    SceneObject& child = SceneObject::Create("child");
    child.SetParent(&parent);
    child.AddComponent<Probe>("child");
    // The handles cover the object, its child and its component; all three must read as missing
    // after one destroy of the parent.
    Ref<SceneObject> parentRef(&parent);
    Ref<SceneObject> childRef(&child);
    Ref<Probe> probeRef(&parentProbe);
    HookLog().clear();

    platform::Destroy(&parent);
    EXPECT_TRUE(parentRef) << "a deferred destroy waits for the end of the frame";
    Engine::Get().RunFrame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    // The frame can log other hooks before the destroy, so only the last four entries are
    // compared: two for the child, then two for the parent.
    const std::vector<std::string> tail(HookLog().end() - 4, HookLog().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"child.disable", "child.destroy", "parent.disable",
                                              "parent.destroy"}));
}

TEST_F(Lifecycle, DestroyedObjectsReadAsMissingThroughEveryHandle) {
    SceneObject& object = SceneObject::Create("gone");
    Probe& probe = object.AddComponent<Probe>();
    // One object is held through its base type, its components through base and exact types, so
    // the check doesn't depend on the handle's type.
    const Ref<platform::Object> asObject(&object);
    const Ref<platform::Component> asComponent(&probe);
    const Ref<Probe> asProbe(&probe);
    // The transform belongs to the object, so its handle must go missing along with it.
    const Ref<platform::Transform> asTransform(&object.GetTransform());
    platform::DestroyImmediate(&object);
    EXPECT_FALSE(asObject);
    EXPECT_FALSE(asComponent);
    EXPECT_FALSE(asProbe);
    EXPECT_FALSE(asTransform);
    // A new object may reuse the slot; old handles still read as missing.
    SceneObject& reborn = SceneObject::Create("new");
    EXPECT_FALSE(asObject);
    EXPECT_TRUE(Ref<SceneObject>(&reborn));
}

// A handle to const gives const pointers only and never turns into a handle to mutable.
static_assert(std::is_same_v<decltype(Ref<const Probe>().Get()), const Probe*>);
// A const pointer may fill a handle to const; the next two lines refuse the ways from const back
// to mutable.
static_assert(std::is_constructible_v<Ref<const Probe>, const Probe*>);
static_assert(!std::is_constructible_v<Ref<Probe>, const Probe*>);
static_assert(!std::is_constructible_v<Ref<Probe>, Ref<const Probe>>);
// Converts to the base type and adds const in one step, as plain pointers do.
static_assert(std::is_constructible_v<Ref<const platform::Component>, Ref<Probe>>);

TEST_F(Lifecycle, EmptyAndDestroyedHandlesAreAlikeNull) {
    SceneObject& a = SceneObject::Create("a");
    SceneObject& b = SceneObject::Create("b");
    const Ref<SceneObject> live(&a);
    const Ref<SceneObject> destroyed(&b);
    // Leaves a handle that once pointed at something, to be compared with one that never did.
    platform::DestroyImmediate(&b);
    const Ref<SceneObject> empty;
    EXPECT_TRUE(destroyed == nullptr);
    // Two null handles are equal even though their ids differ, as the last check shows, so
    // equality can't rest on the ids alone.
    EXPECT_TRUE(destroyed == empty);
    EXPECT_TRUE(empty == destroyed);
    EXPECT_FALSE(live == empty);
    EXPECT_FALSE(live == destroyed);
    EXPECT_TRUE(live == Ref<platform::Object>(&a)) << "the same object through another type";
    EXPECT_NE(destroyed.Id(), empty.Id()) << "the slot identity stays for bookkeeping";
}

TEST_F(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutRecreating) {
    SceneObject& object = SceneObject::Create("toggle");
    object.AddComponent<Probe>("p");
    // Uses up the first-frame hook. It doesn't come back after reactivation, so the expected log
    // has no p.first.
    Engine::Get().RunFrame();
    HookLog().clear();
    object.SetActive(false);
    // A frame while the object is inactive adds nothing between p.disable and p.enable.
    Engine::Get().RunFrame();
    object.SetActive(true);
    Engine::Get().RunFrame();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"p.disable", "p.enable", "p.frame", "p.after"}));
}

TEST_F(Lifecycle, DetachedTreesTakeNoHooksUntilAdopted) {
    auto tree = SceneObject::CreateDetached("template");
    tree->AddComponent<Probe>("root");
    auto child = SceneObject::CreateDetached("child");
    child->AddComponent<Probe>("child");
    // The new parent is itself detached, so this adoption runs no hooks and the log stays empty.
    SceneObject::Adopt(std::move(child), *tree);
    EXPECT_TRUE(HookLog().empty());
    // Joining the active scene makes the whole tree live: the root's component is created and
    // enabled before the child's is created.
    SceneObject::Adopt(std::move(tree), Engine::Get().Scenes().ActiveScene());
    EXPECT_EQ(HookLog(),
              (std::vector<std::string>{"root.create", "root.enable", "child.create", "child.enable"}));
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPose) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = SceneObject::Create("child");
    child.GetTransform().SetPosition({10, 4, 0});
    // The local pose is worked out again from the world pose. The child is (0, 4, 0) from the
    // parent; undoing the 90 degree turn gives (4, 0, 0), and halving for the scale gives (2, 0,
    // 0).
    ASSERT_TRUE(child.SetParent(&parent));
    const platform::Vector3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.y, 4, 1e-4);
    const platform::Vector3 local = child.GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, 2, 1e-4);  // 4 units up = 2 units along the parent's turned, doubled x axis
    EXPECT_NEAR(local.y, 0, 1e-4);
    // The child already hangs below the parent, so the call returns false instead of closing a
    // loop.
    EXPECT_FALSE(parent.SetParent(&child)) << "a cycle is refused";
}

TEST_F(Lifecycle, EulerAnglesRoundTripInZeroTo360) {
    const platform::Vector3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 200}, {0, 270, 0}, {89, 0, 0}};
    for (const auto& e : cases) {
        const platform::Vector3 back = platform::Quaternion::Euler(e).EulerAngles();
        const platform::Quaternion a = platform::Quaternion::Euler(e);
        const platform::Quaternion b = platform::Quaternion::Euler(back);
        // Compares the rotations, not the triples, because different triples can name the same
        // rotation.
        EXPECT_LT(platform::Quaternion::Angle(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
        // Each angle must lie from 0 up to but not including 360, so a small negative turn reads
        // back as just under 360.
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    // This pitch is far from 90 degrees, so the very same three angles are expected back.
    const platform::Vector3 plain = platform::Quaternion::Euler({10, 20, 30}).EulerAngles();
    EXPECT_NEAR(plain.x, 10, 1e-3);
    EXPECT_NEAR(plain.y, 20, 1e-3);
    EXPECT_NEAR(plain.z, 30, 1e-3);
}

TEST_F(Lifecycle, LookAtTurnsForwardToTheTarget) {
    SceneObject& eye = SceneObject::Create("eye");
    eye.GetTransform().SetPosition({1, 2, 3});
    // The target is 7 units away along z, so forward becomes (0, 0, 1). The second target is 3
    // units away along x, which gives (1, 0, 0).
    eye.GetTransform().LookAt({1, 2, 10});
    const platform::Vector3 f = eye.GetTransform().Forward();
    EXPECT_NEAR(f.z, 1, 1e-5);
    eye.GetTransform().LookAt({4, 2, 3});
    EXPECT_NEAR(eye.GetTransform().Forward().x, 1, 1e-5);
}

TEST_F(Lifecycle, QuitSendsOnQuitOnce) {
    SceneObject::Create("q").AddComponent<Probe>("p");
    HookLog().clear();
    Engine::Get().Quit();
    // The second call must not send the hook again; the request itself stays set.
    Engine::Get().Quit();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"p.quit"}));
    EXPECT_TRUE(Engine::Get().QuitRequested());
}

TEST_F(Lifecycle, KeptObjectsSurviveUnloadingTheirScene) {
    platform::Scene& scene = Engine::Get().Scenes().ActiveScene();
    SceneObject& kept = SceneObject::Create("kept");
    SceneObject& dropped = SceneObject::Create("dropped");
    // Must come before the unload, which destroys what the scene still holds. New objects go into
    // the active scene, so dropped is destroyed with it.
    Engine::Get().Scenes().KeepAcrossLoads(kept);
    Ref<SceneObject> keptRef(&kept);
    Ref<SceneObject> droppedRef(&dropped);
    Engine::Get().Scenes().UnloadScene(scene);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(droppedRef);
}

}  // namespace
