/*
 * Checks runtime reflection: finding types by name or by class, walking inherited fields and
 * methods, copying objects field by field, and calling methods by name through an EventList. The
 * first tests read type descriptions and use them on live components; the last one stores targets,
 * method names and arguments, then lets Invoke match them up. Calls made by name show up in the
 * shared Journal() or as changed fields on the gadgets.
 */
#include <gtest/gtest.h>

#include "authoring_fixture.h"
#include "platform/authoring/event_list.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

using namespace authoring_test;
using platform::EventArg;
using platform::EventList;
using platform::Ref;
using platform::SceneObject;
using platform::TypeInfo;
using platform::TypeRegistry;

namespace {

class Unregistered : public platform::Component {};

// Keeps the order of Fields(), so a single comparison checks both which fields exist and how they
// are ordered.
std::vector<std::string> FieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const platform::FieldInfo* f : type.Fields())
        names.push_back(f->Name());
    return names;
}

TEST_F(AuthoringTest, RegisteredClassesAnswerTheirFullNameBasesFieldsAndMethods) {
    SceneObject& object = SceneObject::Create("o");
    Gadget& gadget = object.AddComponent<Gadget>();
    Unregistered& plain = object.AddComponent<Unregistered>();
    EXPECT_EQ(gadget.TypeName(), "Test.Gadget");
    // The name comes from registration and not from the C++ class. Without registration the
    // component still works, but answers an empty string.
    EXPECT_EQ(plain.TypeName(), "");
    EXPECT_EQ(object.GetTransform().TypeName(), "Transform");

    const TypeInfo* derived = TypeRegistry::Find("Test.DerivedAsset");
    ASSERT_NE(derived, nullptr);
    // Lookup by name and by class give the same TypeInfo object, so types can be compared by
    // address.
    EXPECT_EQ(derived, &TypeRegistry::Of<DerivedAsset>());
    // Is() holds from derived to base, not the other way round, as the reverse check below shows.
    EXPECT_TRUE(derived->Is(TypeRegistry::Of<TestAsset>()));
    EXPECT_TRUE(derived->IsDataAsset());
    EXPECT_FALSE(derived->IsComponent());
    EXPECT_FALSE(TypeRegistry::Of<TestAsset>().Is(*derived));
    // Base fields first, each class's in declaration order.
    EXPECT_EQ(FieldNames(*derived), (std::vector<std::string>{"value", "text", "next", "list", "prefab",
                                                              "prefabRoot", "prefabGadget", "extra"}));
    // Create() hands over ownership through a base pointer, so the cast is needed to see that the
    // real class is DerivedAsset and not just its base.
    std::unique_ptr<platform::Object> made = derived->Create();
    EXPECT_NE(dynamic_cast<DerivedAsset*>(made.get()), nullptr);
    EXPECT_EQ(made->TypeName(), "Test.DerivedAsset");

    // Being known to the registry does not make a class creatable, so CanCreate() has to be asked
    // separately.
    EXPECT_FALSE(TypeRegistry::Of<platform::Component>().CanCreate());
    EXPECT_TRUE(TypeRegistry::Find("Test.Stats")->IsRecord());
    EXPECT_EQ(TypeRegistry::Find("Test.Nothing"), nullptr);

    // Methods are inherited from reflected bases.
    const TypeInfo& gadgetType = TypeRegistry::Of<Gadget>();
    ASSERT_NE(gadgetType.FindMethod("SetEnabled"), nullptr);
    EXPECT_EQ(gadgetType.FindMethod("Add")->Param(), platform::ArgKind::Int);
    EXPECT_EQ(gadgetType.FindMethod("Point")->Param(), platform::ArgKind::Object);
    EXPECT_EQ(gadgetType.FindMethod("Nope"), nullptr);

    // Private fields are reachable once the class grants access.
    Secretive& secretive = object.AddComponent<Secretive>();
    const platform::FieldInfo* code = TypeRegistry::Of<Secretive>().FindField("code");
    ASSERT_NE(code, nullptr);
    // The address is untyped. The cast must match the declared type of the field, int here,
    // because the compiler cannot check it.
    EXPECT_EQ(*static_cast<int*>(code->AddressIn(secretive)), 7);
}

TEST_F(AuthoringTest, FieldCopyCopiesEveryValueAndKeepsReferencesAsTheyAre) {
    SceneObject& a = SceneObject::Create("a");
    SceneObject& b = SceneObject::Create("b");
    Gadget& from = a.AddComponent<Gadget>();
    Gadget& to = b.AddComponent<Gadget>();
    from.label = "x";
    from.team = {Stats{3, 1.5f, {"t"}}};
    // A self-reference tells plain copying from the repointing done by Instantiate: after the
    // copy, to.peer still names from, not to.
    from.peer = &from;
    from.onFire.Add(Ref<platform::Object>(&from), "Fire");
    for (const platform::FieldInfo* f : TypeRegistry::Of<Gadget>().Fields())
        f->Copy(from, to);
    EXPECT_EQ(to.label, "x");
    ASSERT_EQ(to.team.size(), 1u);
    // The tag lies in a record inside a vector, so this shows that nested values are carried
    // along.
    EXPECT_EQ(to.team[0].tags, std::vector<std::string>{"t"});
    EXPECT_EQ(to.peer.Get(), &from);
    ASSERT_EQ(to.onFire.Count(), 1u);
    EXPECT_EQ(to.onFire.Calls()[0].target.Get(), &from);
}

TEST_F(AuthoringTest, EventListCallsInOrderConvertsArgumentsAndSkipsGoneTargets) {
    Gadget& a = SceneObject::Create("A").AddComponent<Gadget>();
    Gadget& b = SceneObject::Create("B").AddComponent<Gadget>();
    Gadget& gone = SceneObject::Create("C").AddComponent<Gadget>();
    SceneObject& bObject = b.GetSceneObject();
    b.ratio = 1.5f;
    Journal().clear();

    // Sets the kind and leaves the values at their defaults; the caller fills in the member that
    // fits the kind. SetActive below relies on the default bool being false.
    auto arg = [](platform::ArgKind kind) {
        EventArg e;
        e.kind = kind;
        return e;
    };
    EventList list;
    // The target that will be destroyed comes first, so the later calls prove that a dead entry is
    // skipped without ending the walk.
    list.Add(Ref<platform::Object>(&gone), "Fire");
    list.Add(Ref<platform::Object>(&a), "Fire");
    EventArg text = arg(platform::ArgKind::String);
    text.stringValue = "hi";
    list.Add(Ref<platform::Object>(&b), "Say", text);
    EventArg three = arg(platform::ArgKind::Int);
    three.intValue = 3;
    list.Add(Ref<platform::Object>(&a), "Add", three);
    list.Add(Ref<platform::Object>(&b), "Scale", three);  // an int for a float parameter
    EventArg target = arg(platform::ArgKind::Object);
    target.objectValue = Ref<platform::Object>(&bObject);
    list.Add(Ref<platform::Object>(&a), "Point", target);
    list.Add(Ref<platform::Object>(&bObject), "SetActive", arg(platform::ArgKind::Bool));  // false
    // Add accepts a name the target does not have. Invoke then passes over it without throwing or
    // adding to the journal.
    list.Add(Ref<platform::Object>(&a), "NoSuchMethod");

    platform::DestroyImmediate(&gone.GetSceneObject());
    // Destroying a gadget is journalled too, so this clear must follow the destruction or its
    // entry would stand before A.Fire.
    Journal().clear();
    list.Invoke();

    EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Fire", "B.Say hi"}));
    EXPECT_EQ(a.count, 3);
    // The stored int 3 becomes 3.0f, and 1.5 * 3 gives 4.5.
    EXPECT_FLOAT_EQ(b.ratio, 4.5f);
    EXPECT_EQ(a.other.Get(), &bObject);
    EXPECT_FALSE(bObject.ActiveSelf());
}

}  // namespace
