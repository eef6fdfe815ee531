/*
 * Checks what counts as null for engine objects, smart pointers, callables and plain values, and
 * whether a list holds an exact type. Engine objects are the delicate case: they must read as null
 * from the moment their destruction begins, even while their memory still exists. To see that
 * moment, two components sit on one object and one looks at the other during teardown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/delegate.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector.h"
#include "util/object_extensions.h"
#include "world_test.h"

namespace ext = Orvelle::Tools::Extensions;

namespace {

// Records what IsNull says of another component while both are torn down.
class Watcher : public platform::Component {
  public:
    platform::Component* other = nullptr;
    // Points to a result kept by the test. OnDestroy writes through it without a check, so it must
    // be set before the object is destroyed, and its target must outlive the object.
    std::optional<bool>* otherNullInDestroy = nullptr;

  protected:
    void OnDestroy() override { *otherNullInDestroy = ext::IsNull(other); }
};

class ObjectExtensions : public test::WorldTest {
  protected:
};

// The components are torn down in the order they were added, so when the second one's OnDestroy
// runs, the first is already destroyed. What the first sees of the second isn't compared; it goes
// to a variable set aside for it.
TEST_F(ObjectExtensions, EngineObjectsReadAsNullOnceTheirDestructionBegins) {
    platform::SceneObject& object = platform::SceneObject::Create("watched");
    auto& first = object.AddComponent<Watcher>();  // torn down before the second
    auto& second = object.AddComponent<Watcher>();
    std::optional<bool> unused;
    std::optional<bool> firstNullSeenBySecond;
    first.other = &second;
    first.otherNullInDestroy = &unused;
    second.other = &first;
    second.otherNullInDestroy = &firstNullSeenBySecond;
    // Taken before the destruction, because afterwards the plain references may no longer be used
    // and only these can be asked.
    const platform::Ref<Watcher> ref(&first);
    const platform::Ref<platform::SceneObject> objectRef(&object);

    EXPECT_FALSE(ext::IsNull(&first));
    EXPECT_FALSE(ext::IsNull(ref));
    EXPECT_FALSE(ext::IsNull(objectRef));
    platform::DestroyImmediate(&object);
    // The optional starts empty, so this also fails if OnDestroy never ran.
    EXPECT_EQ(firstNullSeenBySecond, std::optional<bool>(true)) << "still in memory, already destroyed";
    EXPECT_TRUE(ext::IsNull(ref));
    EXPECT_TRUE(ext::IsNull(objectRef));
    EXPECT_TRUE(ext::IsNull(platform::Ref<Watcher>()));
    EXPECT_TRUE(ext::IsNull(static_cast<Watcher*>(nullptr)));
    EXPECT_TRUE(ext::IsNull(nullptr));
}

// A holder is judged by whether it holds something, not by what it holds: a shared pointer to 0
// and an optional with 0 are not null, while a plain 0 is, being the default of its type.
TEST(ObjectExtensionsValues, EmptiesAndDefaultValuesAreNull) {
    EXPECT_TRUE(ext::IsNull(std::function<void()>{}));
    EXPECT_FALSE(ext::IsNull(std::function<void()>([] {})));
    EXPECT_TRUE(ext::IsNull(platform::Delegate<void()>{}));
    EXPECT_TRUE(ext::IsNull(std::unique_ptr<int>{}));
    EXPECT_FALSE(ext::IsNull(std::make_shared<int>(0)));
    EXPECT_TRUE(ext::IsNull(std::optional<int>{}));
    EXPECT_FALSE(ext::IsNull(std::optional<int>{0}));
    EXPECT_TRUE(ext::IsNull(0));
    EXPECT_FALSE(ext::IsNull(3));
    EXPECT_TRUE(ext::IsNull(platform::Vector3{}));
    EXPECT_FALSE(ext::IsNull(platform::Vector3{0, 1, 0}));
    EXPECT_FALSE(ext::IsNull(std::string{})) << "a string always holds text";
    int x = 0;
    // A pointer to a zero is not null; only the address counts.
    EXPECT_FALSE(ext::IsNull(&x));
}

// The virtual destructor makes the type polymorphic, so the real class of an object can be told
// through a Base pointer.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

TEST(ObjectExtensionsValues, IsOfWantsTheExactType) {
    const std::vector<std::type_index> types{typeid(int), typeid(Derived)};
    EXPECT_TRUE(ext::IsOf<Derived>(types));
    EXPECT_FALSE(ext::IsOf<Base>(types)) << "a subtype does not count";
    EXPECT_FALSE(ext::IsOf<int>(std::vector<std::type_index>{}));

    Derived d;
    // The null entry must be passed over, since there is no object behind it to ask for a type.
    // The other entry is declared as Base but counts as Derived.
    const std::vector<Base*> objects{nullptr, &d};
    EXPECT_TRUE(ext::IsOf<Derived>(objects));
    EXPECT_FALSE(ext::IsOf<Base>(objects));
}

}  // namespace
