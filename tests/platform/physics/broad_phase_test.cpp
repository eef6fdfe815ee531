// The broad phase against the brute-force pass: over many random colliders, nested as in the
// level scenes, moved, reshaped, re-parented, disabled, deactivated and destroyed, every query
// must give exactly what testing every collider gives.

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bounds_tree.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collider_3d.h"
#include "platform/physics/physics_queries.h"
#include "world_test.h"

using platform::Engine;
using platform::Quaternion;
using platform::Ray;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// A random scene of nested objects plus the changes made to it, with the kind of collider left to
// the subclass. Every choice draws from the one generator, so adding, dropping or reordering a
// single draw changes everything built or stirred after it.
class World {
  public:
    explicit World(unsigned seed) : random_(seed) {}

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    // The distribution includes both ends, hence count - 1: Pick(4) gives 0 to 3. The count must
    // be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

    // Mostly the usual flat 2D pose; now and then tilted, edge-on, mirrored or flattened.
    void Pose(platform::Transform& t) {
        t.SetLocalPosition({Uniform(-20, 20), Uniform(-20, 20), Uniform(-5, 5)});
        Vector3 euler{0, 0, Uniform(0, 360)};
        if (Chance(0.1f)) euler = {Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)};
        // A quarter turn about x puts the object's own x/y plane edge-on to z, so a 2D collider
        // there is parallel to a ray fired straight along z.
        if (Chance(0.03f)) euler = {90, 0, 0};
        t.SetLocalEulerAngles(euler);
        Vector3 scale{Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)};
        if (Chance(0.05f)) scale.x = -scale.x;
        // A zero scale cannot be inverted, and objects nested below inherit the collapse.
        if (Chance(0.03f)) scale.y = 0;
        t.SetLocalScale(scale);
    }

    // roots > groups > leaves, colliders on the leaves and on some groups.
    void Build(int roots, int groups, int leaves) {
        // Calls the pure virtual AddCollider and Extra, so it must run on a finished subclass
        // object and not from this class's constructor. Build(6, 6, 8) makes 36 groups and 288
        // leaves, each leaf with a collider, and about 7 groups get one too.
        for (int r = 0; r < roots; ++r) {
            SceneObject& root = SceneObject::Create("root");
            Pose(root.GetTransform());
            for (int g = 0; g < groups; ++g) {
                SceneObject& group = SceneObject::Create("group");
                // Parented before it is posed, so the local values Pose sets are relative to the
                // root.
                group.SetParent(&root, false);
                Pose(group.GetTransform());
                groups_.push_back(&group);
                if (Chance(0.2f)) AddCollider(group);
                for (int l = 0; l < leaves; ++l) {
                    SceneObject& leaf = SceneObject::Create("leaf");
                    leaf.SetParent(&group, false);
                    Pose(leaf.GetTransform());
                    AddCollider(leaf);
                }
            }
            roots_.push_back(&root);
        }
        // A backdrop wider than the grid takes in one cell, and a collider beyond its cell numbers.
        Extra("backdrop", {0, 0, 8}, 60.0f);
        // The two extras never enter groups_, so Stir cannot move or destroy them; the tests count
        // on this one still being there at the end.
        Extra("far away", kFarAway, 10.0f);
    }
    // 3e9 is beyond the range of a 32-bit signed integer. Floats this large lie 256 apart, so a
    // ray has to start from this very constant to meet a collider of size 10.
    static constexpr Vector3 kFarAway{3e9f, -3e9f, 1};

    // Places a lone, parentless object at a world position; what size measures is up to the
    // subclass.
    virtual void Extra(const char* name, Vector3 at, float size) = 0;

    virtual void AddCollider(SceneObject& object) = 0;
    virtual void Reshape(platform::Component& collider) = 0;
    virtual ~World() = default;

    // One round of the changes a game makes.
    void Stir() {
        for (int i = 0; i < 20; ++i) {
            // Objects are drawn with repeats, so one may be changed several times in a round.
            SceneObject& o = AnyObject();
            switch (Pick(4)) {
                case 0:
                    o.GetTransform().SetLocalPosition({Uniform(-20, 20), Uniform(-20, 20), Uniform(-5, 5)});
                    break;
                case 1:
                    o.GetTransform().SetLocalEulerAngles({0, 0, Uniform(0, 360)});
                    break;
                case 2:
                    // A nudge of at most 0.05 per axis, against the jumps of up to 40 in case 0,
                    // so the broad phase sees both tiny and large moves.
                    o.GetTransform().Translate({Uniform(-0.05f, 0.05f), Uniform(-0.05f, 0.05f), 0});
                    break;
                default:
                    // Replaces the whole scale, so a mirrored or flattened object becomes ordinary
                    // again.
                    o.GetTransform().SetLocalScale({Uniform(0.5f, 3), Uniform(0.5f, 3), 1});
                    break;
            }
        }
        for (int i = 0; i < 5; ++i) {
            if (platform::Component* c = AnyCollider()) Reshape(*c);
        }
        for (int i = 0; i < 5; ++i) {
            SceneObject& leaf = AnyObject();
            // Only leaves change parent. AnyObject looks one level below a group, and moving a
            // group under another could also close a loop.
            if (IsLeaf(leaf)) leaf.SetParent(&AnyGroup(), Chance(0.5f));
        }
        for (int i = 0; i < 8; ++i) {
            // Flips the current state, so colliders switched off in one round can come back in a
            // later one.
            if (platform::Component* c = AnyCollider()) c->SetEnabled(!c->Enabled());
        }
        for (int i = 0; i < 2; ++i)
            AnyObject().SetActive(Chance(0.5f));
        for (int i = 0; i < 3; ++i) {
            if (platform::Component* c = AnyCollider()) {
                // A leaf may go as a whole, through the deferred Destroy, while a group only ever
                // loses the collider, because groups_ keeps a raw pointer to it.
                if (IsLeaf(c->GetSceneObject()) && Chance(0.5f)) {
                    platform::Destroy(&c->GetSceneObject());
                } else {
                    Engine::Get().DestroyImmediate(c);
                }
            }
        }
        // Makes up for the colliders lost above. An object may end up with several, or gain its
        // first.
        for (int i = 0; i < 4; ++i)
            AddCollider(AnyObject());
        Engine::Get().RunFrame();  // deferred destroys
    }

  protected:
    // Groups stay where they are and are never destroyed; leaves move between groups and go.
    static bool IsLeaf(const SceneObject& o) { return o.Name() == "leaf"; }
    SceneObject& AnyGroup() { return *groups_[static_cast<size_t>(Pick(static_cast<int>(groups_.size())))]; }
    SceneObject& AnyObject() {
        SceneObject& group = AnyGroup();
        // An empty group stands for itself, which also keeps Pick from being called with 0.
        if (group.ChildCount() == 0 || Chance(0.2f)) return group;
        return group.Child(static_cast<size_t>(Pick(static_cast<int>(group.ChildCount()))));
    }
    platform::Component* AnyCollider() {
        SceneObject& o = AnyObject();
        // The test adds no components but colliders, so whatever is live from index 1 on is one;
        // slot 0 is passed over. The result is null when the object has no live collider, and
        // callers must check for that.
        for (size_t i = 1; i < o.ComponentCount(); ++i) {
            if (o.ComponentAt(i).IsLive()) return &o.ComponentAt(i);
        }
        return nullptr;
    }

    std::mt19937 random_;
    std::vector<SceneObject*> roots_;
    // Plain pointers that own nothing; they stay valid because Stir never destroys a group.
    std::vector<SceneObject*> groups_;
};

// Boxes and circles for the 2D queries. Here the size given to Extra is the side of a square.
class World2D final : public World {
  public:
    using World::World;
    void Extra(const char* name, Vector3 at, float size) override {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<platform::BoxCollider2D>().SetSize({size, size});
    }
    void AddCollider(SceneObject& object) override {
        if (Chance(0.5f)) {
            auto& box = object.AddComponent<platform::BoxCollider2D>();
            // One box in twenty gets a negative width, and one circle in twenty a negative radius,
            // so that both passes must also agree on shapes no ordinary scene would hold.
            box.SetSize({Chance(0.05f) ? -1.0f : Uniform(0.2f, 4), Uniform(0.2f, 4)});
            if (Chance(0.3f)) box.SetOffset({Uniform(-2, 2), Uniform(-2, 2)});
        } else {
            auto& circle = object.AddComponent<platform::CircleCollider2D>();
            circle.SetRadius(Chance(0.05f) ? -0.5f : Uniform(0.1f, 2));
            if (Chance(0.3f)) circle.SetOffset({Uniform(-2, 2), Uniform(-2, 2)});
        }
    }
    // The last cast is to the shared base, so one call changes both the shape and the offset.
    // Sizes reach 8, twice what AddCollider gives, so bounds have to grow as well as shrink.
    void Reshape(platform::Component& c) override {
        if (auto* box = dynamic_cast<platform::BoxCollider2D*>(&c))
            box->SetSize({Uniform(0.2f, 8), Uniform(0.2f, 8)});
        if (auto* circle = dynamic_cast<platform::CircleCollider2D*>(&c)) circle->SetRadius(Uniform(0.1f, 4));
        if (auto* collider = dynamic_cast<platform::Collider2D*>(&c))
            collider->SetOffset({Uniform(-3, 3), Uniform(-3, 3)});
    }
};

// Boxes and spheres for the 3D queries, all of positive size. Extra's size is a radius here, so
// the backdrop of 60 is 120 across.
class World3D final : public World {
  public:
    using World::World;
    void Extra(const char* name, Vector3 at, float size) override {
        SceneObject& o = SceneObject::Create(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<platform::SphereCollider3D>().SetRadius(size);
    }
    void AddCollider(SceneObject& object) override {
        if (Chance(0.5f)) {
            auto& box = object.AddComponent<platform::BoxCollider3D>();
            box.SetSize({Uniform(0.2f, 4), Uniform(0.2f, 4), Uniform(0.2f, 4)});
            if (Chance(0.3f)) box.SetCenter({Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)});
        } else {
            auto& sphere = object.AddComponent<platform::SphereCollider3D>();
            sphere.SetRadius(Uniform(0.1f, 2));
            if (Chance(0.3f)) sphere.SetCenter({Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)});
        }
    }
    void Reshape(platform::Component& c) override {
        if (auto* box = dynamic_cast<platform::BoxCollider3D*>(&c))
            box->SetSize({Uniform(0.2f, 8), Uniform(0.2f, 8), Uniform(0.2f, 8)});
        if (auto* sphere = dynamic_cast<platform::SphereCollider3D*>(&c)) sphere->SetRadius(Uniform(0.1f, 4));
        if (auto* collider = dynamic_cast<platform::Collider3D*>(&c))
            collider->SetCenter({Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3)});
    }
};

// Equal hit for hit, field for field, bit for bit.
template <class Hit>
::testing::AssertionResult SameHits(const std::vector<Hit>& fast, const std::vector<Hit>& brute) {
    // Order counts, as hits are compared by index. Floats are compared without tolerance, and a
    // NaN distance fails even when both sides have it.
    if (fast.size() != brute.size())
        return ::testing::AssertionFailure() << fast.size() << " hits, brute force " << brute.size();
    for (size_t i = 0; i < fast.size(); ++i) {
        if (!(fast[i].collider == brute[i].collider) || !(fast[i].point == brute[i].point) ||
            !(fast[i].normal == brute[i].normal) || fast[i].distance != brute[i].distance)
            return ::testing::AssertionFailure() << "hit " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

class BroadPhaseQueries : public test::WorldTest {
  protected:
};

TEST_F(BroadPhaseQueries, TwoDimensionalQueriesMatchTheBruteForcePass) {
    World2D world(7);
    world.Build(6, 6, 8);
    // Guards the test itself: without such colliders in the scene, the comparison below would say
    // nothing about them.
    EXPECT_GT(platform::BroadPhase<platform::Collider2D>::Of().UnboundedCount(), 0u)
        << "edge-on and flattened colliders are tested too";
    std::vector<platform::RaycastHit2D> fast;
    std::vector<platform::RaycastHit2D> brute;
    size_t hits = 0;
    for (int round = 0; round < 12; ++round) {
        for (int q = 0; q < 300; ++q) {
            const Vector3 at{world.Uniform(-40, 40), world.Uniform(-40, 40), world.Uniform(-30, 30)};
            // Taps through an orthographic camera (both ways), slanted rays, and rays cut short.
            Ray ray{q % 50 == 1 ? World::kFarAway - Vector3{0, 0, 30} : at,
                    {0, 0, world.Chance(0.8f) ? 1.0f : -1.0f}};
            if (q % 3 == 0)
                ray.direction = {world.Uniform(-1, 1), world.Uniform(-1, 1), world.Uniform(-1, 1)};
            // Every fifth query is cut short. The far ones, 1, 51, 101 and so on, are never among
            // them.
            const float reach = q % 5 == 0 ? world.Uniform(0, 40) : platform::kUnlimitedDistance;
            platform::RaycastAll2D(ray, fast, reach);
            platform::RaycastAll2DBruteForce(ray, brute, reach);
            ASSERT_TRUE(SameHits(fast, brute)) << "round " << round << ", query " << q;
            hits += brute.size();
        }
        // Stirred after the queries, so round 0 checks the scene as built and each later round
        // checks it after one more set of changes.
        world.Stir();
    }
    EXPECT_GT(hits, 1000u) << "the rays meet enough colliders to show a difference";
    platform::RaycastAll2D(Ray{World::kFarAway - Vector3{0, 0, 30}, {0, 0, 1}}, fast);
    EXPECT_EQ(fast.size(), 1u) << "the far collider is found";
}

TEST_F(BroadPhaseQueries, ThreeDimensionalQueriesMatchTheBruteForcePassWithAndWithoutBackfaces) {
    World3D world(11);
    world.Build(6, 6, 8);
    std::vector<platform::RaycastHit3D> fast;
    std::vector<platform::RaycastHit3D> brute;
    size_t hits = 0;
    for (int round = 0; round < 12; ++round) {
        // Odd rounds count backfaces, even ones do not. Round 11 leaves the setting on for the
        // check after the loop.
        platform::SetQueriesHitBackfaces(round % 2 == 1);
        for (int q = 0; q < 300; ++q) {
            Ray ray{{world.Uniform(-40, 40), world.Uniform(-40, 40), world.Uniform(-30, 30)},
                    {world.Uniform(-1, 1), world.Uniform(-1, 1), world.Uniform(-1, 1)}};
            if (q % 3 == 0) ray.direction = {0, 0, world.Chance(0.5f) ? 1.0f : -1.0f};  // square to x/y
            // Comes after the other choice of direction, so here all six far rays run straight
            // along z.
            if (q % 50 == 1) ray = Ray{World::kFarAway - Vector3{0, 0, 30}, {0, 0, 1}};
            const float reach = q % 5 == 0 ? world.Uniform(0, 40) : platform::kUnlimitedDistance;
            platform::RaycastAll3D(ray, fast, reach);
            platform::RaycastAll3DBruteForce(ray, brute, reach);
            ASSERT_TRUE(SameHits(fast, brute)) << "round " << round << ", query " << q;
            hits += brute.size();
        }
        world.Stir();
    }
    EXPECT_GT(hits, 1000u);
    platform::RaycastAll3D(Ray{World::kFarAway - Vector3{0, 0, 30}, {0, 0, 1}}, fast);
    EXPECT_EQ(fast.size(), 1u) << "the far collider is found";
}

TEST_F(BroadPhaseQueries, TheTreeStaysSoundAndShallowAsLeavesComeAndGo) {
    platform::BoundsTree tree;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    std::vector<int32_t> leaves;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 100; ++i) {
            // Even rounds put every box at z 0. The boxes have no depth, so the tree must also
            // cope with bounds of zero volume.
            const Vector3 at{coordinate(random), coordinate(random),
                             round % 2 == 0 ? 0.0f : coordinate(random)};
            leaves.push_back(tree.Insert(platform::Aabb::Around(at, {1, 1, 0}), {}));
        }
        for (int i = 0; i < 40; ++i) {
            // Removes a random leaf by moving the last handle into its place. The tree must be
            // told first, while the slot still holds the handle.
            const size_t pick = random() % leaves.size();
            tree.Remove(leaves[pick]);
            leaves[pick] = leaves.back();
            leaves.pop_back();
        }
        ASSERT_TRUE(tree.IsSound()) << "round " << round;
        ASSERT_EQ(tree.LeafCount(), leaves.size());
        // Each round leaves 60 more leaves, so the logarithm never sees 0. The limit is 12 for 60
        // leaves and 22 for the final 1200, which a tree grown into a chain would soon pass.
        EXPECT_LE(tree.Height(), 2 * static_cast<int>(std::log2(static_cast<double>(leaves.size()))) + 2);
    }
    while (!leaves.empty()) {
        tree.Remove(leaves.back());
        leaves.pop_back();
    }
    EXPECT_TRUE(tree.IsSound());
    EXPECT_EQ(tree.Height(), 0);
}

TEST_F(BroadPhaseQueries, SteadyQueriesMovesAndTogglesAllocateNothing) {
    World2D world(5);
    world.Build(4, 5, 10);
    Engine::Get().RunFrame();  // started: enabling again queues no first frame
    std::vector<platform::RaycastHit2D> hits;
    hits.reserve(64);
    std::vector<platform::BoxCollider2D*> boxes;
    platform::FindObjectsOfType(boxes);
    // The lambda below indexes the first ten boxes without checking, so fewer must stop the test
    // here.
    ASSERT_GE(boxes.size(), 10u);
    auto frame = [&](int i) {
        platform::BoxCollider2D& box = *boxes[static_cast<size_t>(i) % 10];
        // The ten boxes take turns and x cycles through 0 to 6, so within a run a box moves 3 or 4
        // units each turn: box 0 goes to 0, 3, 6, then 2.
        box.GetTransform().SetLocalPosition({static_cast<float>(i % 7), 0, 0});  // far enough to refit
        box.SetEnabled(false);
        box.SetEnabled(true);
        for (int q = 0; q < 10; ++q)
            platform::RaycastAll2D(Ray{{static_cast<float>(q), static_cast<float>(i % 5), -30}, {0, 0, 1}},
                                   hits);
    };
    for (int i = 0; i < 200; ++i)
        frame(i);  // the lists, the tree and the queues reach their sizes
    const long before = testing_support::Allocations();
    // Repeats exactly the frames of the warm-up, so nothing should need more room than it already
    // has.
    for (int i = 0; i < 200; ++i)
        frame(i);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

}  // namespace
