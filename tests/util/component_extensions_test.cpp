/*
 * Checks copying one component's state into another through the registered fields, either into an
 * existing component or into one newly added to an object. The classes at the top are registered
 * with reflection right after their definitions, except one that is left out on purpose. The tests
 * fill a source, copy it, and look at which fields arrived. They also check that a source of the
 * wrong exact type, or of an unregistered class, is refused with an error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/authoring/reflection.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "util/component_extensions.h"
#include "world_test.h"

namespace ext = Orvelle::Tools::Extensions;
using platform::SceneObject;

namespace tests_util {

class Copyable : public platform::Component {
  public:
    int count = 0;
    std::vector<float> weights;
    platform::Ref<platform::Object> target;
    int scratch = 0;  // not registered: not part of the copied state

  private:
    // Lets the registration below name the private label field.
    GW_REFLECT_ACCESS;
    std::string label;  // private fields are copied too

  public:
    const std::string& Label() const { return label; }
    void SetLabel(std::string l) { label = std::move(l); }
};

// Registered with Copyable as its base, so a copy of it has to carry the inherited fields as well
// as its own.
class CopyableChild : public Copyable {
  public:
    bool flag = false;
};

// Has no registration below; it serves the test of that error.
class Unregistered : public platform::Component {
  public:
    int value = 0;
};

}  // namespace tests_util

// Scratch is missing from this list, and that alone keeps it out of a copy.
GW_REFLECT(tests_util::Copyable, "Tests.Util.Copyable", platform::Component)
    .Field("count", &tests_util::Copyable::count)
    .Field("weights", &tests_util::Copyable::weights)
    .Field("target", &tests_util::Copyable::target)
    .Field("label", &tests_util::Copyable::label);
GW_REFLECT(tests_util::CopyableChild, "Tests.Util.CopyableChild", tests_util::Copyable)
    .Field("flag", &tests_util::CopyableChild::flag);

namespace {

using tests_util::Copyable;
using tests_util::CopyableChild;

class ComponentCopy : public test::WorldTest {
  protected:
    void SetUp() override { objectPtr = &SceneObject::Create("object"); }
    // A pointer, because the object is created in SetUp and a reference member could not wait for
    // it; object() may be used from then on.
    SceneObject* objectPtr = nullptr;
    SceneObject& object() { return *objectPtr; }
};

// Gives each field a value other than its default, so a field the copy missed can't pass by
// accident. Scratch is set too, to show that it stays behind.
void Fill(CopyableChild& c, SceneObject& target) {
    c.count = 4;
    c.weights = {0.5f, 2.0f};
    c.target = platform::Ref<platform::Object>(&target);
    c.SetLabel("source");
    c.flag = true;
    c.scratch = 9;
}

TEST_F(ComponentCopy, CopiesEveryRegisteredFieldBaseFirst) {
    auto& source = object().AddComponent<CopyableChild>();
    auto& copy = object().AddComponent<CopyableChild>();
    Fill(source, object());

    CopyableChild& result = ext::GetCopyOf(copy, source);
    // The result is the destination itself, not a new component.
    EXPECT_EQ(&result, &copy);
    EXPECT_EQ(copy.count, 4);
    EXPECT_EQ(copy.weights, (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(copy.target.Get(), &object()) << "references name the same object";
    EXPECT_EQ(copy.Label(), "source");
    EXPECT_TRUE(copy.flag);
    // Still the default, although the source holds 9.
    EXPECT_EQ(copy.scratch, 0);
}

// Naming Copyable explicitly lets both arguments bind as the base class, so the call compiles and
// the mismatch is left to be found at run time, from the exact types of the objects.
TEST_F(ComponentCopy, DifferentExactTypesAreRefusedBeforeAnythingIsCopied) {
    auto& child = object().AddComponent<CopyableChild>();
    auto& base = object().AddComponent<Copyable>();
    Fill(child, object());
    try {
        ext::GetCopyOf<Copyable>(base, child);
        // Reached only if nothing was thrown; it fails the test and leaves it.
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Type not compatible Exception");
    }
    // The child was filled with 4 and "source", so these defaults show that the refusal came
    // before the first field was written.
    EXPECT_EQ(base.count, 0);
    EXPECT_TRUE(base.Label().empty());
    // The other direction is refused too: a derived destination doesn't accept a base source.
    EXPECT_THROW(ext::GetCopyOf<Copyable>(child, base), ext::TypeNotCompatibleError);
}

TEST_F(ComponentCopy, AddComponentAddsACopy) {
    SceneObject& other = SceneObject::Create("other");
    auto& source = other.AddComponent<CopyableChild>();
    Fill(source, other);
    // Counted, not assumed, so the check doesn't depend on what components a new object starts
    // with.
    const size_t before = object().ComponentCount();

    CopyableChild& added = ext::AddComponent(object(), source);
    EXPECT_EQ(object().ComponentCount(), before + 1);
    EXPECT_EQ(&added.GetSceneObject(), &object());
    EXPECT_EQ(added.Label(), "source");
    // The reference is copied as it stands: it still names the source's object and isn't
    // redirected to the new owner.
    EXPECT_EQ(added.target.Get(), &other);

    // Seen as its base, the source is not exactly of the declared type: nothing is added.
    const Copyable& asBase = source;
    EXPECT_THROW(ext::AddComponent(object(), asBase), ext::TypeNotCompatibleError);
    EXPECT_EQ(object().ComponentCount(), before + 1);
}

// Both components have the same class, so the type mismatch can't be the cause of the error here.
// The message has to contain the class name, so the reader learns which registration is absent.
TEST_F(ComponentCopy, AnUnregisteredClassIsAnErrorThatNamesIt) {
    auto& a = object().AddComponent<tests_util::Unregistered>();
    auto& b = object().AddComponent<tests_util::Unregistered>();
    try {
        ext::GetCopyOf(a, b);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Unregistered"), std::string::npos) << e.what();
    }
}

}  // namespace
