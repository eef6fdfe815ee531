// Cached world transforms: what a read returns after every kind of change, and which watched
// transforms a change queues.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "world_test.h"

using platform::Engine;
using platform::Quaternion;
using platform::SceneObject;
using platform::Transform;
using platform::Vector3;

namespace {

// The world pose composed from the local values up the chain, the long way, every time.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
Pose Composed(const Transform& t) {
    const Transform* parent = t.Parent();
    if (parent == nullptr) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    const Pose p = Composed(*parent);
    return {p.position + p.rotation * Vector3::Scale(p.scale, t.LocalPosition()),
            (p.rotation * t.LocalRotation()).Normalized(), Vector3::Scale(p.scale, t.LocalScale())};
}

// Bit for bit: the cache computes what the chain computes.
void ExpectCachedMatchesChain(const Transform& t) {
    const Pose p = Composed(t);
    EXPECT_EQ(t.Position(), p.position) << t.GetSceneObject().Name();
    EXPECT_EQ(t.Rotation(), p.rotation) << t.GetSceneObject().Name();
    EXPECT_EQ(t.LossyScale(), p.scale) << t.GetSceneObject().Name();
}

// Transforms a watch has queued, by object name, in queue order.
std::vector<std::string> TakeMoved(platform::TransformWatch& watch) {
    std::vector<std::string> names;
    watch.TakeMoved([&](Transform& t) { names.push_back(t.GetSceneObject().Name()); });
    return names;
}

// Made once: watches last as long as the program.
platform::TransformWatch& Watch() {
    static platform::TransformWatch* watch = new platform::TransformWatch;
    return *watch;
}

class TransformCache : public test::WorldTest {
  protected:
    void SetUp() override {
        // root > arm > hand > finger, and root > other
        root = &SceneObject::Create("root");
        arm = &Child("arm", *root, {1, 0, 0});
        hand = &Child("hand", *arm, {0, 2, 0});
        finger = &Child("finger", *hand, {0, 0, 3});
        other = &Child("other", *root, {5, 0, 0});
        (void)TakeMoved(Watch());
    }

    static SceneObject& Child(const char* name, SceneObject& parent, Vector3 local) {
        SceneObject& child = SceneObject::Create(name);
        child.SetParent(&parent, /*keepWorldPose=*/false);
        child.GetTransform().SetLocalPosition(local);
        return child;
    }
    std::vector<SceneObject*> All() const { return {root, arm, hand, finger, other}; }

    SceneObject* root = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* hand = nullptr;
    SceneObject* finger = nullptr;
    SceneObject* other = nullptr;
};

TEST_F(TransformCache, WorldValuesFollowEveryLocalChangeAndEveryNewParent) {
    // Each step changes something, then every object is read (filling the caches) and compared
    // with the chain; a stale cache anywhere shows at the next step's reads.
    const std::vector<std::function<void()>> steps = {
        [&] {
            root->GetTransform().SetLocalPosition({3, -1, 2});
        },
        [&] {
            arm->GetTransform().SetLocalEulerAngles({0, 0, 30});
        },
        [&] {
            root->GetTransform().SetLocalScale({2, 1, 0.5f});
        },
        [&] {
            hand->GetTransform().SetLocalRotation(Quaternion::Euler({10, 20, 30}));
        },
        [&] {
            finger->GetTransform().SetPosition({7, 7, 7});
        },
        [&] {
            hand->GetTransform().SetRotation(Quaternion::Euler({0, 90, 0}));
        },
        [&] {
            arm->GetTransform().Translate({0, 1, 0});
        },
        [&] { hand->SetParent(other, /*keepWorldPose=*/false); },
        [&] { hand->SetParent(arm, /*keepWorldPose=*/true); },
        [&] {
            const Vector3 before = finger->GetTransform().Position();
            finger->SetParent(nullptr);
            EXPECT_EQ(finger->GetTransform().Position(), before) << "kept when made a root";
        },
        [&] {
            root->GetTransform().LookAt({10, 0, 10});
        },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i]();
        for (SceneObject* o : All())
            ExpectCachedMatchesChain(o->GetTransform());
    }
}

TEST_F(TransformCache, ATreeAdoptedUnderAParentTakesItsPose) {
    root->GetTransform().SetLocalPosition({10, 0, 0});
    (void)hand->GetTransform().Position();
    auto tree = SceneObject::CreateDetached("tree");
    tree->GetTransform().SetLocalPosition({1, 1, 1});
    (void)tree->GetTransform().Position();  // cached while detached
    SceneObject& adopted = SceneObject::Adopt(std::move(tree), *hand);
    ExpectCachedMatchesChain(adopted.GetTransform());
    EXPECT_EQ(adopted.GetTransform().Position(), hand->GetTransform().TransformPoint({1, 1, 1}));
}

TEST_F(TransformCache, AWatchQueuesTheMovedSubtreesWatchedTransformsOnceEach) {
    for (SceneObject* o : {hand, finger, other})
        Watch().Watch(o->GetTransform());

    arm->GetTransform().SetLocalPosition({2, 0, 0});
    arm->GetTransform().SetLocalPosition({3, 0, 0});
    finger->GetTransform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(TakeMoved(Watch()), (std::vector<std::string>{"hand", "finger"}))
        << "the arm's subtree, once each; the arm itself is not watched, the other branch did not move";
    EXPECT_TRUE(TakeMoved(Watch()).empty());

    // Read in between: the hand is fresh again, so moving it again queues it again.
    (void)finger->GetTransform().Position();
    hand->GetTransform().SetLocalEulerAngles({0, 0, 45});
    EXPECT_EQ(TakeMoved(Watch()), (std::vector<std::string>{"hand", "finger"}));

    // A new parent moves the subtree; writing back the same values moves nothing.
    hand->SetParent(other, /*keepWorldPose=*/false);
    EXPECT_EQ(TakeMoved(Watch()), (std::vector<std::string>{"hand", "finger"}));
    other->GetTransform().SetLocalPosition(other->GetTransform().LocalPosition());
    hand->GetTransform().SetLocalScale(hand->GetTransform().LocalScale());
    EXPECT_TRUE(TakeMoved(Watch()).empty());

    // Handed over with fresh values; unwatched and destroyed transforms drop out.
    root->GetTransform().SetLocalPosition({0, 0, 9});
    Watch().Unwatch(other->GetTransform());
    Engine::Get().DestroyImmediate(finger);
    std::vector<Vector3> seen;
    Watch().TakeMoved([&](Transform& t) { seen.push_back(t.Position()); });
    ASSERT_EQ(seen.size(), 1u) << "only the hand is left";
    EXPECT_EQ(seen[0], Composed(hand->GetTransform()).position);
}

TEST_F(TransformCache, AWatchCountsItsWatchers) {
    Transform& t = hand->GetTransform();
    Watch().Watch(t);
    Watch().Watch(t);
    Watch().Unwatch(t);
    t.SetLocalPosition({1, 2, 3});
    EXPECT_EQ(TakeMoved(Watch()), (std::vector<std::string>{"hand"})) << "one watcher is left";
    Watch().Unwatch(t);
    Watch().Unwatch(t);  // one too many: ignored
    t.SetLocalPosition({3, 2, 1});
    EXPECT_TRUE(TakeMoved(Watch()).empty());
}

}  // namespace
