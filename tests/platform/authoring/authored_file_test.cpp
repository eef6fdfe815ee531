/*
 * Writes small JSON templates, scenes and assets into the fixture's temporary content folder,
 * loads them through Resources or SceneLoading, and compares the objects that result with what the
 * text said. One test goes full circle: JSON fields to a file, to a loaded Gadget, and back to
 * JSON through WriteFields, with IdsOf turning pointers into the ids the file used. The others
 * cover references that form cycles and the defaults that stand in for fields a file leaves out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "authoring_fixture.h"
#include "platform/authoring/authored_writer.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

using namespace authoring_test;
using nlohmann::json;
using platform::Resources;
using platform::SceneObject;

namespace {

using AuthoredFile = AuthoringTest;

// Writes references as the local ids of the given objects (a transform as its object's id), or
// as resource paths.
platform::ReferenceNamer IdsOf(std::map<const platform::Object*, int> ids) {
    // The map is captured by value, so the namer still works after the parameter of IdsOf is gone.
    return [ids](const platform::Object* o) -> json {
        // Null must be answered first: it would otherwise match nothing below and come out as
        // "<unknown>", while the second entry of peers expects a JSON null.
        if (o == nullptr) return nullptr;
        // A transform is swapped for its object before the lookup, so anchor, which points at the
        // kid's transform, is written as 3.
        if (auto* t = dynamic_cast<const platform::Transform*>(o)) o = &t->GetSceneObject();
        if (auto it = ids.find(o); it != ids.end()) return it->second;
        if (auto* a = dynamic_cast<const platform::DataAsset*>(o)) return a->ResourcePath();
        if (auto* t = dynamic_cast<const platform::ObjectTemplate*>(o)) return t->ResourcePath();
        // Matches no expected value, so an object forgotten in the map shows up as a failed
        // comparison.
        return "<unknown>";
    };
}

TEST_F(AuthoredFile, EveryFieldKindRoundTripsThroughJson) {
    // The values are picked to survive the trip. 0.25, 1.5 and 2.5 are exact in a float, while 0.1
    // goes only into the double field, since 0.1 held as a float and widened no longer equals 0.1.
    // The quaternion has length 1 (4 * 0.25), and mood is the number of Mood::Angry. Empty arrays
    // need json::array(), because bare braces do not make one.
    const json fields = {
        {"flag", true},
        {"count", -42},
        {"small", 200},
        {"ratio", 0.25},
        {"precise", 0.1},
        {"label", "wardrobe"},
        {"mood", 3},
        {"v2", {1.5, -2}},
        {"v3", {1, 2, 3.5}},
        {"q", {0.5, -0.5, 0.5, 0.5}},
        {"ints", {1, 2, 3}},
        {"grid", {{0.5}, json::array(), {1, 2}}},
        {"stats", {{"hp", 7}, {"speed", 2.5}, {"tags", {"a", "b"}}}},
        {"team",
         {{{"hp", 1}, {"speed", 0}, {"tags", json::array()}}, {{"hp", 2}, {"speed", 0.5}, {"tags", {"x"}}}}},
        {"other", 3},
        {"peer", 4},
        {"peers", {2, nullptr, 4}},
        {"anchor", 3},
        {"asset", "Data/Thing"},
        {"prefab", "Kinds"},
        {"table", {{"en", "Hello"}, {"fr", "Bonjour"}}},
        {"onFire",
         {{{"target", 4}, {"method", "Say"}, {"arg", "hi"}},
          {{"target", 3}, {"method", "SetActive"}, {"arg", false}},
          {{"target", 2}, {"method", "Point"}, {"arg", 3}},
          {{"target", 4}, {"method", "Scale"}, {"arg", 1.5}},
          {{"target", 2}, {"method", "Fire"}}}},
    };
    // Ids 1 and 3 are the objects, 2 and 4 their Gadgets. The fields of Gadget 2 refer to 3 and 4,
    // which come later in the file.
    const json prefab = {
        {"root",
         {{"id", 1},
          {"name", "Kinds"},
          {"components", {{{"id", 2}, {"type", "Test.Gadget"}, {"fields", fields}}}},
          {"children",
           {{{"id", 3}, {"name", "Kid"}, {"components", {{{"id", 4}, {"type", "Test.Gadget"}}}}}}}}}};
    content.Write("resources/Kinds.prefab", prefab.dump(2));
    content.Write("resources/Data/Thing.asset", R"({"type": "Test.TestAsset"})");

    platform::ObjectTemplate* t = Resources::Load<platform::ObjectTemplate>("Kinds");
    ASSERT_NE(t, nullptr);
    SceneObject& root = t->Root();
    SceneObject& kid = root.Child(0);
    Gadget* gadget = root.GetComponent<Gadget>();
    Gadget* kidGadget = kid.GetComponent<Gadget>();
    ASSERT_NE(gadget, nullptr);
    ASSERT_NE(kidGadget, nullptr);
    EXPECT_EQ(gadget->anchor.Get(), &kid.GetTransform());  // an object's id names its transform too

    // These ids must match those in the prefab text above. The asset and the template are left
    // out, so they are written as resource paths.
    const json written = platform::WriteFields(platform::TypeRegistry::Of<Gadget>(), *gadget,
                                               IdsOf({{&root, 1}, {gadget, 2}, {&kid, 3}, {kidGadget, 4}}));
    // Compares the whole object, so a missing or extra field fails too. The JSON library compares
    // integers and floats by value, so 2 equals 2.0.
    EXPECT_EQ(written, fields) << written.dump(2);
}

TEST_F(AuthoredFile, ReferencesWithinAFileAndBetweenAssetsMayFormCycles) {
    content.Write("scenes/Loop.scene", R"({"roots": [
        {"id": 1, "name": "A", "components": [{"id": 2, "type": "Test.Gadget", "fields": {"peer": 4, "other": 3}}]},
        {"id": 3, "name": "B", "components": [{"id": 4, "type": "Test.Gadget", "fields": {"peer": 2, "other": 1}}]}
    ]})");
    content.Write("resources/Ping.asset",
                  R"({"type": "Test.TestAsset", "fields": {"next": "Pong", "list": ["Ping"]}})");
    content.Write("resources/Pong.asset", R"({"type": "Test.TestAsset", "fields": {"next": "Ping"}})");

    platform::Scene* scene = platform::SceneLoading::LoadScene("Loop");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootCount(), 2u);
    Gadget* a = scene->Root(0).GetComponent<Gadget>();
    Gadget* b = scene->Root(1).GetComponent<Gadget>();
    EXPECT_EQ(a->peer.Get(), b);
    EXPECT_EQ(b->peer.Get(), a);
    EXPECT_EQ(a->other.Get(), &scene->Root(1));
    EXPECT_EQ(b->other.Get(), &scene->Root(0));

    // Only Ping is asked for; Pong arrives through its next field.
    TestAsset* ping = Resources::Load<TestAsset>("Ping");
    ASSERT_NE(ping, nullptr);
    TestAsset* pong = ping->next.Get();
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->next.Get(), ping);
    // Pointer equality shows that the cycle ends in the same instance and not in an equal copy.
    EXPECT_EQ(ping->list[0].Get(), ping);
    EXPECT_EQ(pong, Resources::Load<TestAsset>("Pong"));
}

TEST_F(AuthoredFile, MissingFieldsKeepTheirDefaultsAndTransformsAreRead) {
    content.Write("resources/Posed.prefab", R"({"root": {"active": false,
        "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
        "components": [{"type": "Test.Gadget", "enabled": false, "fields": {"count": 5}}, {"type": "Test.Secretive"}]}})");
    SceneObject* root = Resources::Load<SceneObject>("Posed");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Posed");  // a template root without a name is named after its file
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(root->GetTransform().LocalPosition(), platform::Vector3(1, 2, 3));
    // The angle gets a tolerance, while position and scale are compared exactly.
    EXPECT_NEAR(root->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(root->GetTransform().LocalScale(), platform::Vector3(2, 2, 2));
    Gadget* gadget = root->GetComponent<Gadget>();
    ASSERT_NE(gadget, nullptr);
    EXPECT_FALSE(gadget->Enabled());
    EXPECT_EQ(gadget->count, 5);
    EXPECT_EQ(gadget->label, "");
    EXPECT_EQ(root->GetComponent<Secretive>()->Code(), 7);

    content.Write("resources/Plain.asset", R"({"type": "Test.DerivedAsset", "fields": {"extra": 0.5}})");
    // Asked for by its base type: the "type" in the file decides which class is made.
    TestAsset* plain = Resources::Load<TestAsset>("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->text, "default");
    EXPECT_EQ(static_cast<DerivedAsset*>(plain)->extra, 0.5f);
    EXPECT_EQ(plain->Name(), "Plain");
    EXPECT_EQ(plain->TypeName(), "Test.DerivedAsset");
}

}  // namespace
