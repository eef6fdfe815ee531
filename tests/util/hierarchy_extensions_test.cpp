/*
 * Checks searches and walks over a tree of scene objects: collecting components with a depth,
 * finding the first that a predicate accepts, and running an action on each object. The fixture
 * builds one small tree whose marker numbers rise in the order of a pre-order walk, so an expected
 * result can be read straight off the drawing. One object has no marker and one has two, which is
 * where depth counting and the first-component rule show.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "util/hierarchy_extensions.h"
#include "world_test.h"

namespace ext = Orvelle::Tools::Extensions;
using platform::SceneObject;

namespace {

class Marker : public platform::Component {
  public:
    // Takes the number that AddComponent passes on, so a found component can be told from the
    // others.
    explicit Marker(int id_) : id(id_) {}
    int id;
};

// root
//   a        Marker 1
//     a1     Marker 2
//       a1x  Marker 3
//     a2
//       a2x  Marker 4
//   b        Marker 5, Marker 6
//     b1     Marker 7
class Hierarchy : public test::WorldTest {
  protected:
    // Siblings are visited in the order they are attached, so the order of these calls matters: a1
    // before a2, and a before b.
    void SetUp() override {
        root = &SceneObject::Create("root");
        a = &Child(*root, "a", {1});
        SceneObject& a1 = Child(*a, "a1", {2});
        Child(a1, "a1x", {3});
        SceneObject& a2 = Child(*a, "a2", {});
        Child(a2, "a2x", {4});
        b = &Child(*root, "b", {5, 6});
        Child(*b, "b1", {7});
    }

    // Adds the markers in the order of ids, which decides which one counts as the object's first;
    // an empty list leaves the object without a marker.
    SceneObject& Child(SceneObject& parent, const std::string& name, std::vector<int> ids) {
        SceneObject& child = SceneObject::Create(name);
        child.SetParent(&parent);
        for (int id : ids)
            child.AddComponent<Marker>(id);
        return child;
    }

    // (id, depth) of each component GetComponentsHierarchy collects, asking `accept` of each.
    std::vector<std::pair<int, int>> Collect(const SceneObject& from, bool (*accept)(int id) = nullptr) {
        // Holds the accepted components only, noted in the order they are asked about.
        std::vector<std::pair<int, int>> offered;
        std::vector<Marker*> found = ext::GetComponentsHierarchy<Marker>(from, [&](Marker& m, int depth) {
            const bool ok = accept == nullptr || accept(m.id);
            if (ok) offered.emplace_back(m.id, depth);
            return ok;
        });
        // The returned list must match what the predicate accepted, in number and order. These
        // checks don't stop the test, so the loop is bounded by both sizes.
        EXPECT_EQ(found.size(), offered.size());
        for (size_t i = 0; i < found.size() && i < offered.size(); ++i)
            EXPECT_EQ(found[i]->id, offered[i].first);
        return offered;
    }

    SceneObject* root = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
};

using Pairs = std::vector<std::pair<int, int>>;

// Under a, marker 1 has depth 0. The object a2 adds nothing, so marker 4 gets 1, the same as
// marker 2, although it sits a level lower. Markers 5 and 6 share an object and so a depth.
TEST_F(Hierarchy, DepthCountsOnlyObjectsThatContributed) {
    // The root has no marker: its children's components get depth 0; a2 has none: a2x stays at 1.
    EXPECT_EQ(Collect(*root), (Pairs{{1, 0}, {2, 1}, {3, 2}, {4, 1}, {5, 0}, {6, 0}, {7, 1}}));

    // Now the root contributes as well, which moves the depth of each other marker up by one.
    root->AddComponent<Marker>(0);
    EXPECT_EQ(Collect(*root), (Pairs{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 1}, {6, 1}, {7, 2}}));
}

// With marker 1 rejected, a counts as if it had no component: markers 2 and 4 drop to 0 and marker
// 3 to 1. The branch under b is unchanged.
TEST_F(Hierarchy, ARejectedComponentDoesNotCountForDepth) {
    EXPECT_EQ(Collect(*root, [](int id) { return id != 1; }),
              (Pairs{{2, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 1}}));
}

// The starting depth goes to the first contributing object: 5 for both markers of b, then 6 for
// the one below.
TEST_F(Hierarchy, StartingDepthAndComponentStart) {
    std::vector<int> depths;
    ext::GetComponentsHierarchy<Marker>(*b, 5, [&](Marker&, int depth) {
        depths.push_back(depth);
        return true;
    });
    EXPECT_EQ(depths, (std::vector<int>{5, 5, 6}));

    // Without a predicate each marker is taken. Starting from a's transform gives the markers 1 to
    // 4 and none from b, so the search stays within the subtree.
    const std::vector<Marker*> all = ext::GetComponentsHierarchy<Marker>(a->GetTransform());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front()->id, 1);
    EXPECT_EQ(all.back()->id, 4);
}

// Markers 1 and 2 are turned down on the way, and the search still goes on to their descendants.
TEST_F(Hierarchy, GetComponentHierarchySearchesBelowARejectedComponent) {
    Marker* found = ext::GetComponentHierarchy<Marker>(*a, [](Marker& m) { return m.id == 3; });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 3) << "a grandchild's, the object's own being rejected";

    // The root has no marker of its own, so the first answer without a predicate is its first
    // child's.
    Marker* first = ext::GetComponentHierarchy<Marker>(*root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(
        ext::GetComponentHierarchy<Marker>(root->GetTransform(), [](Marker& m) { return m.id == 4; })->id, 4);
}

// Marker 6 would be accepted if it were asked about. The search asks about 5, then moves on to b1
// and asks about 7, and so ends with null.
TEST_F(Hierarchy, OnlyTheFirstComponentOfAnObjectIsOffered) {
    std::vector<int> offered;
    Marker* found = ext::GetComponentHierarchy<Marker>(*b, [&](Marker& m) {
        offered.push_back(m.id);
        return m.id == 6;
    });
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(offered, (std::vector<int>{5, 7})) << "6 sits behind 5 on the same object";
}

// Marker 4 lies two levels below the deactivated object, so finding it shows that a whole inactive
// branch is still walked.
TEST_F(Hierarchy, InactiveObjectsAreSearchedToo) {
    a->SetActive(false);
    EXPECT_EQ(ext::GetComponentHierarchy<Marker>(*root, [](Marker& m) { return m.id == 4; })->id, 4);
    EXPECT_EQ(ext::GetComponentsHierarchy<Marker>(*root).size(), 7u);
}

// An object comes before its children, and a whole branch before the next sibling. One call hands
// the action transforms, the other scene objects; both must give the same order.
TEST_F(Hierarchy, RecursiveActionVisitsPreOrderUnderBothNames) {
    const std::vector<std::string> expected{"root", "a", "a1", "a1x", "a2", "a2x", "b", "b1"};
    std::vector<std::string> visited;
    ext::RecursiveAction(root->GetTransform(),
                         [&](platform::Transform& t) { visited.push_back(t.GetSceneObject().Name()); });
    EXPECT_EQ(visited, expected);
    // Emptied so that the second walk is compared on its own.
    visited.clear();
    ext::RecusiveAction(*root, [&](SceneObject& o) { visited.push_back(o.Name()); });
    EXPECT_EQ(visited, expected);
}

}  // namespace
