// Instance lists (the enabled instances of a kind) and finding components by type.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/find_objects.h"
#include "platform/core/instance_list.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

using platform::Engine;
using platform::InstanceList;
using platform::SceneObject;

namespace {

// Joins its list when enabled and leaves when disabled, so the list holds enabled instances only.
// Destroying an enabled instance also runs OnDisable, which takes it out before it is gone.
class Tracked : public platform::Component, public platform::Listed<Tracked> {
  protected:
    void OnEnable() override { JoinInstanceList(); }
    void OnDisable() override { LeaveInstanceList(); }
};
// Inherits the hooks of Tracked, so its instances join the list of Tracked and have none of their
// own kind.
class SpecialTracked final : public Tracked {};

// Not a component; it lets the tests search by an interface that a component also implements.
struct Greeter {
    virtual ~Greeter() = default;
};
// Has no instance list, so a search for it has to go through the created components.
class Plain : public platform::Component, public Greeter {};

// Turns found components into object names in the order found, so the checks compare order as well
// as content.
template <class T>
std::vector<std::string> Names(const std::vector<T*>& found) {
    std::vector<std::string> names;
    for (const T* t : found)
        names.push_back(t->GetSceneObject().Name());
    return names;
}

// Reads the list through ForEach, the same walk that game code would use.
std::vector<std::string> Listed() {
    std::vector<Tracked*> found;
    InstanceList<Tracked>::Enabled().ForEach([&](Tracked& t) { found.push_back(&t); });
    return Names(found);
}

class InstanceLists : public test::WorldTest {
  protected:
    template <class T = Tracked>
    static T& Make(const std::string& name) {
        return SceneObject::Create(name).AddComponent<T>();
    }
};

TEST_F(InstanceLists, HoldTheEnabledInstancesInTheOrderTheyWereEnabled) {
    Tracked& a = Make("a");
    Tracked& b = Make("b");
    Tracked& c = Make("c");
    Make("d");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "b", "c", "d"}));

    b.SetEnabled(false);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a", "c", "d"}));
    b.SetEnabled(true);
    // Deactivating the object disables its component too, so a leaves the list without a
    // SetEnabled call.
    a.GetSceneObject().SetActive(false);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"c", "d", "b"})) << "enabled again: last";
    // Covers both ways of destroying: c's component goes at once, while b's object goes at the end
    // of the frame. Just d is left.
    Engine::Get().DestroyImmediate(&c);
    platform::Destroy(&b.GetSceneObject());
    Engine::Get().RunFrame();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(InstanceList<Tracked>::Enabled().Count(), 1u);

    a.GetSceneObject().SetActive(true);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"d", "a"}));
    // A reset takes the world's instances out of the list, so none are left for the next test.
    Engine::Get().Reset();
    EXPECT_EQ(InstanceList<Tracked>::Enabled().Count(), 0u);
}

TEST_F(InstanceLists, AWalkSurvivesInstancesLeavingAndJoiningDuringIt) {
    std::vector<Tracked*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(&Make(std::to_string(i)));
    std::vector<std::string> visited;
    // The walk visits 0 and 1, and 1 makes the changes. It then takes 2, skips 3, which is
    // disabled, and 4, which has rejoined at the end, takes 5 and stops before 6.
    InstanceList<Tracked>::Enabled().ForEach([&](Tracked& t) {
        visited.push_back(t.GetSceneObject().Name());
        // Only instance 1 makes the changes; without this each visit would repeat them.
        if (t.GetSceneObject().Name() != "1") return;
        Engine::Get().DestroyImmediate(&made[0]->GetSceneObject());  // visited already
        made[3]->SetEnabled(false);                                  // not reached yet: skipped
        made[4]->SetEnabled(false);                                  // leaves and joins again:
        made[4]->SetEnabled(true);                                   //   waits for the next walk
        Make("6");                                                   // joins: the next walk
        // A walk inside the walk sees the same entries.
        std::vector<Tracked*> inner;
        platform::FindObjectsOfType(inner);
        // This search starts after the changes, so it finds 4 and 6, which the outer walk leaves
        // for next time. 4 comes before 6 because it rejoined before 6 was made.
        EXPECT_EQ(Names(inner), (std::vector<std::string>{"1", "2", "5", "4", "6"}));
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"0", "1", "2", "5"}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"1", "2", "5", "4", "6"}));
}

TEST_F(InstanceLists, FindObjectsOfTypeReadsAKindsListOrTheCreatedComponentsInOrder) {
    Make<Plain>("plain 1");
    Make<SpecialTracked>("special 1");
    Tracked& tracked = Make("tracked");
    Plain& plain2 = Make<Plain>("plain 2");
    SpecialTracked& special2 = Make<SpecialTracked>("special 2");
    Make<Plain>("plain 3").SetEnabled(false);
    Make<Plain>("plain 4").GetSceneObject().SetActive(false);
    // Components in a detached tree haven't been created or enabled, so neither search may return
    // them.
    auto detached = SceneObject::CreateDetached("detached");
    detached->AddComponent<Plain>();
    detached->AddComponent<Tracked>();

    // Tells the two orders apart: tracked was made between the two specials, but a search that
    // reads the list now returns it last.
    tracked.SetEnabled(false);
    tracked.SetEnabled(true);  // now last in its list
    std::vector<Tracked*> trackedFound;
    platform::FindObjectsOfType(trackedFound);
    EXPECT_EQ(Names(trackedFound), (std::vector<std::string>{"special 1", "special 2", "tracked"}));

    std::vector<SpecialTracked*> specials;
    platform::FindObjectsOfType(specials);
    EXPECT_EQ(Names(specials), (std::vector<std::string>{"special 1", "special 2"}));
    // The single search returns the first match of the full search.
    EXPECT_EQ(platform::FindObjectOfType<SpecialTracked>(), specials.front());

    std::vector<Plain*> plains;
    platform::FindObjectsOfType(plains);
    EXPECT_EQ(Names(plains), (std::vector<std::string>{"plain 1", "plain 2"}))
        << "disabled, inactive and detached components are not found";
    // Starts with one entry to show that the search appends: the null stays at index 0 and plain 1
    // and plain 2 follow at 1 and 2.
    std::vector<Greeter*> greeters{nullptr};
    platform::FindObjectsOfType(greeters);
    ASSERT_EQ(greeters.size(), 3u) << "appended, through an interface";
    // Greeter is a second base, so its address can differ from the component's; the cast makes
    // both sides the same kind of pointer.
    EXPECT_EQ(greeters[2], static_cast<Greeter*>(&plain2));

    Engine::Get().DestroyImmediate(&special2.GetSceneObject());
    Engine::Get().DestroyImmediate(&plain2);
    // The search appends, so without this the old pointers would stay, among them one to the
    // destroyed special 2.
    specials.clear();
    platform::FindObjectsOfType(specials);
    EXPECT_EQ(Names(specials), (std::vector<std::string>{"special 1"}));
    EXPECT_EQ(platform::FindObjectOfType<Plain>()->GetSceneObject().Name(), "plain 1");
    // specials was refilled above, so its first entry is the live special 1. With it gone, the
    // single search has nothing to return and gives null.
    Engine::Get().DestroyImmediate(&specials.front()->GetSceneObject());
    EXPECT_EQ(platform::FindObjectOfType<SpecialTracked>(), nullptr);
}

}  // namespace
