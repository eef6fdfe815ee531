/*
 * Tests delegates that bind a target to a method, and the multicast list built from them. Equality
 * carries the design: Remove finds an entry through a newly bound delegate with the same target
 * and method. A bound engine object is checked for being alive when the delegate is called.
 */
#include <gtest/gtest.h>

#include "platform/core/delegate.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

using platform::Delegate;
using platform::MulticastDelegate;

namespace {

struct Target {
    // Points to a vector owned by the test, which must outlive the target.
    std::vector<std::string>* log;
    std::string name;
    void Hit(int value) { log->push_back(name + std::to_string(value)); }
    void Other(int value) { log->push_back(name + "other" + std::to_string(value)); }
};

struct TargetComponent : platform::Component {
    int hits = 0;
    void Hit(int) { ++hits; }
};

TEST(Delegates, EqualWhenTargetAndMethodAreTheSame) {
    std::vector<std::string> log;
    Target a{&log, "a"};
    Target b{&log, "b"};
    using D = Delegate<void(int)>;
    EXPECT_EQ(D::Bind<&Target::Hit>(&a), D::Bind<&Target::Hit>(&a));
    EXPECT_FALSE(D::Bind<&Target::Hit>(&a) == D::Bind<&Target::Hit>(&b));
    EXPECT_FALSE(D::Bind<&Target::Hit>(&a) == D::Bind<&Target::Other>(&a));
    // Lambdas written alike still compare unequal, so to remove one from a list its delegate has
    // to be kept.
    const D lambda = D::From([](int) {});
    EXPECT_EQ(lambda, lambda);
    EXPECT_FALSE(lambda == D::From([](int) {}));
}

using DelegatesOfEngineObjects = test::WorldTest;

TEST_F(DelegatesOfEngineObjects, ABoundEngineObjectThatDiedThrowsMissingObject) {
    auto& component = platform::SceneObject::Create("t").AddComponent<TargetComponent>();
    auto d = Delegate<void(int)>::Bind<&TargetComponent::Hit>(&component);
    d(1);
    EXPECT_EQ(component.hits, 1);
    // Destroying the object takes the component with it, so component must not be read after this
    // line. The delegate may still be called, and throws.
    platform::DestroyImmediate(&component.GetSceneObject());
    EXPECT_THROW(d(2), platform::MissingObjectError);
}

TEST(Delegates, MulticastRemovesOneOccurrenceAndInvokesASnapshot) {
    std::vector<std::string> log;
    Target a{&log, "a"};
    Target b{&log, "b"};
    MulticastDelegate<void(int)> list;
    using D = Delegate<void(int)>;
    list.Add(D::Bind<&Target::Hit>(&a));
    list.Add(D::Bind<&Target::Hit>(&a));
    // Two equal entries were added, and one call removes just one of them.
    EXPECT_TRUE(list.Remove(D::Bind<&Target::Hit>(&a)));
    EXPECT_EQ(list.Count(), 1u);
    // A handler that removes another during the walk: the snapshot still calls it this time.
    list.Add(D::From([&](int) { list.Remove(D::Bind<&Target::Hit>(&b)); }));
    list.Add(D::Bind<&Target::Hit>(&b));
    list.Invoke(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
    // The list now holds a's entry and the lambda, so only a8 is added, and the lambda's own
    // Remove finds nothing.
    list.Invoke(8);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7", "a8"}));
    EXPECT_FALSE(list.Remove(D::Bind<&Target::Hit>(&b)));
}

}  // namespace
