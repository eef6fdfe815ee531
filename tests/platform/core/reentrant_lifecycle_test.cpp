// Hooks that destroy, deactivate, move or unload what the engine is walking at that moment: every
// case reads freed memory, recurses without end, or skips a hook unless each walk survives it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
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

// What a case leaves alive afterwards, to check that the walk's bookkeeping holds up.
struct World {
    std::vector<Ref<SceneObject>> gone;  // must read as destroyed after the action
    std::vector<Ref<SceneObject>> kept;  // must still be live
};

struct ReentrantCase {
    const char* name;
    // Builds the objects (hooks logged while building are cleared) and returns the action.
    std::function<std::function<void()>(World&)> build;
    // The whole log in order: a hook that is skipped, doubled or run too late fails the case.
    std::vector<std::string> hooks;  // logged by the action
};

// Deactivates the object before it has components, so those added later get their create and
// enable hooks when it is activated, inside the walk under test.
SceneObject& Inactive(const char* name) {
    SceneObject& object = SceneObject::Create(name);
    object.SetActive(false);
    return object;
}

SceneObject& ChildOf(SceneObject& parent, const char* name) {
    SceneObject& child = SceneObject::Create(name);
    child.SetParent(&parent);
    return child;
}

// Destroys the object that owns the running component, so the hook returns into a walk whose
// object has just been destroyed.
auto DestroyOwnObject = [](Component& self) { platform::DestroyImmediate(&self.GetSceneObject()); };

// Each entry builds its objects and returns the action that starts the walk. The action runs after
// the build function has returned; its captures refer to scene objects owned by the engine, not to
// locals of the builder.
const ReentrantCase kCases[] = {
    {"DisableDestroysItsObjectWhileItIsDeactivated",
     [](World& w) -> std::function<void()> {
         SceneObject& o = SceneObject::Create("o");
         // The destroy starts while a is being disabled. It must not disable a again, and it still
         // has to give b both of its hooks, once each.
         o.AddComponent<ScriptedProbe>("a", Script{.disable = DestroyOwnObject});
         o.AddComponent<Probe>("b");
         w.gone = {&o};
         return [&o] { o.SetActive(false); };
     },
     {"a.disable", "a.destroy", "b.disable", "b.destroy"}},

    {"EnableDestroysItsObjectWhileItsParentIsActivated",
     [](World& w) -> std::function<void()> {
         // The parent is inactive, so activating it is what first creates the components below it.
         SceneObject& parent = Inactive("parent");
         SceneObject& c = ChildOf(parent, "c");
         c.AddComponent<ScriptedProbe>("x", Script{.enable = DestroyOwnObject});
         // y never appears in the log: c is destroyed before y's turn, so y wasn't created and
         // gets no disable or destroy either.
         c.AddComponent<Probe>("y");
         // A second child after the destroyed one; its hooks show that the walk over the parent's
         // children went on.
         ChildOf(parent, "d").AddComponent<Probe>("z");
         w.gone = {&c};
         w.kept = {&parent};
         return [&parent] { parent.SetActive(true); };
     },
     {"x.create", "x.enable", "x.disable", "x.destroy", "z.create", "z.enable"}},

    {"CreateDestroysItsOwnComponent",
     [](World& w) -> std::function<void()> {
         SceneObject& o = SceneObject::Create("o");
         w.kept = {&o};
         // The component is added inside the action, because its create hook runs during
         // AddComponent itself.
         return [&o] {
             // s is destroyed before it was enabled, so the log has neither s.enable nor
             // s.disable. The object remains and accepts the next component.
             o.AddComponent<ScriptedProbe>(
                 "s", Script{.create = [](Component& self) { platform::DestroyImmediate(&self); }});
             o.AddComponent<Probe>("after");
         };
     },
     {"s.create", "s.destroy", "after.create", "after.enable"}},

    {"DestroyDestroysItsObjectAgain",
     [](World& w) -> std::function<void()> {
         SceneObject& o = SceneObject::Create("o");
         // The destroy hook asks for the destroy that is already under way. The nested call must
         // not start over, so s.destroy appears once and b follows.
         o.AddComponent<ScriptedProbe>("s", Script{.destroy = DestroyOwnObject});
         o.AddComponent<Probe>("b");
         w.gone = {&o};
         return [&o] { platform::DestroyImmediate(&o); };
     },
     {"s.disable", "s.destroy", "b.disable", "b.destroy"}},

    {"DestroyOfOneComponentDestroysItsObject",
     [](World& w) -> std::function<void()> {
         SceneObject& o = SceneObject::Create("o");
         o.AddComponent<Probe>("a");
         // Sits between a and c. Destroying s alone starts the destroy of the whole object, which
         // takes down a and c but doesn't run the hooks of s again.
         auto& s = o.AddComponent<ScriptedProbe>("s", Script{.destroy = DestroyOwnObject});
         o.AddComponent<Probe>("c");
         w.gone = {&o};
         return [&s] { platform::DestroyImmediate(&s); };
     },
     {"s.disable", "s.destroy", "a.disable", "a.destroy", "c.disable", "c.destroy"}},

    {"EnableDestroysAnEarlierSibling",
     [](World& w) -> std::function<void()> {
         SceneObject& o = Inactive("o");
         auto& a = o.AddComponent<Probe>("a");
         // The action copies this handle, so the later hook doesn't rely on a local of the
         // builder.
         const Ref<Probe> earlier(&a);
         o.AddComponent<ScriptedProbe>(
             "b", Script{.enable = [earlier](Component&) { platform::DestroyImmediate(earlier.Get()); }});
         // Comes after the removed sibling. If the walk went by position alone, removing a would
         // move c into the place already passed and skip it.
         o.AddComponent<Probe>("c");
         w.kept = {&o};
         return [&o] { o.SetActive(true); };
     },
     {"a.create", "a.enable", "b.create", "b.enable", "a.disable", "a.destroy", "c.create", "c.enable"}},

    {"ChildDestroyDestroysTheParentBeingDestroyed",
     [](World& w) -> std::function<void()> {
         SceneObject& parent = SceneObject::Create("parent");
         parent.AddComponent<Probe>("p");
         SceneObject& child = ChildOf(parent, "child");
         // Lets the child reach its parent while the parent's destroy is waiting for the child to
         // finish. The nested call must not begin a second destroy, so p's hooks are logged once.
         const Ref<SceneObject> up(&parent);
         child.AddComponent<ScriptedProbe>(
             "s", Script{.destroy = [up](Component&) { platform::DestroyImmediate(up.Get()); }});
         w.gone = {&parent, &child};
         return [&parent] { platform::DestroyImmediate(&parent); };
     },
     {"s.disable", "s.destroy", "p.disable", "p.destroy"}},

    {"DisableMovesAnEarlierSiblingOutOfTheParentBeingDeactivated",
     [](World& w) -> std::function<void()> {
         // The walk disables a, then b. The hook of b moves first out to the root, where nothing
         // inactive is above it, so a is enabled again in the middle of the walk; c must still get
         // its turn.
         SceneObject& parent = SceneObject::Create("parent");
         SceneObject& first = ChildOf(parent, "first");
         first.AddComponent<Probe>("a");
         const Ref<SceneObject> moved(&first);
         ChildOf(parent, "second").AddComponent<ScriptedProbe>("b", Script{.disable = [moved](Component&) {
                                                                   moved.Get()->SetParent(nullptr);
                                                               }});
         ChildOf(parent, "third").AddComponent<Probe>("c");
         // first has left the parent and is active again, but both objects must still exist.
         w.kept = {&parent, &first};
         return [&parent] { parent.SetActive(false); };
     },
     {"a.disable", "b.disable", "a.enable", "c.disable"}},

    {"EnableUnloadsItsOwnScene",
     [](World& w) -> std::function<void()> {
         platform::Scene& level = Engine::Get().Scenes().CreateScene("level");
         SceneObject& root = SceneObject::Create("root", level);
         // Deactivated before the components are added, so that the enable hook first runs inside
         // the action.
         root.SetActive(false);
         root.AddComponent<ScriptedProbe>(
             "a", Script{.enable = [](Component& self) {
                 // Unloads the scene that holds the running component. a is disabled and destroyed
                 // within its own enable hook, and b, whose turn hadn't come, logs nothing.
                 Engine::Get().Scenes().UnloadScene(*self.GetSceneObject().GetScene());
             }});
         root.AddComponent<Probe>("b");
         w.gone = {&root};
         return [&root] { root.SetActive(true); };
     },
     {"a.create", "a.enable", "a.disable", "a.destroy"}},

    {"UnloadHookKeepsAnotherRootOfTheUnloadingScene",
     [](World& w) -> std::function<void()> {
         platform::Scene& level = Engine::Get().Scenes().CreateScene("level");
         SceneObject& first = SceneObject::Create("first", level);
         SceneObject& second = SceneObject::Create("second", level);
         const Ref<SceneObject> other(&second);
         // Runs while the scene is being unloaded and asks to keep a root that is still waiting to
         // be destroyed.
         first.AddComponent<ScriptedProbe>("a", Script{.destroy = [other](Component&) {
                                               // The handle reads as null if the other root is
                                               // already gone, and then there is nothing to keep.
                                               if (SceneObject* o = other.Get())
                                                   Engine::Get().Scenes().KeepAcrossLoads(*o);
                                           }});
         second.AddComponent<Probe>("b");
         SceneObject::Create("third", level).AddComponent<Probe>("c");
         // The request comes too late: second is destroyed with its scene all the same, and third
         // after it.
         w.gone = {&first, &second};
         return [&level] { Engine::Get().Scenes().UnloadScene(level); };
     },
     {"a.disable", "a.destroy", "b.disable", "b.destroy", "c.disable", "c.destroy"}},
};

// Clears the log before each case; the test clears it again after building.
class ReentrantLifecycle : public test::WorldTest, public ::testing::WithParamInterface<ReentrantCase> {
  protected:
    void SetUp() override { HookLog().clear(); }
};

TEST_P(ReentrantLifecycle, EveryWalkSurvivesItsHooks) {
    const ReentrantCase& c = GetParam();
    World world;
    // Building comes first and on its own, so the hooks it sets off can be dropped before the
    // action is measured.
    const std::function<void()> action = c.build(world);
    HookLog().clear();
    // The nested destroy, move or unload happens inside this call, so the log is complete when it
    // returns.
    action();
    EXPECT_EQ(HookLog(), c.hooks);
    for (const auto& gone : world.gone)
        EXPECT_TRUE(gone.IsNull()) << "destroyed";
    for (const auto& kept : world.kept)
        EXPECT_FALSE(kept.IsNull()) << "still there";
    // The next frames walk whatever is left, and the world resets cleanly.
    Engine::Get().RunFrames(2);
}

INSTANTIATE_TEST_SUITE_P(Hooks, ReentrantLifecycle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReentrantCase>& info) {
                             // Names each test after its case, so a failure shows which hook and
                             // which change were involved.
                             return std::string(info.param.name);
                         });

}  // namespace
