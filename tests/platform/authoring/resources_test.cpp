/*
 * Covers loading from the resources folder: caching, listing by class and folder, templates
 * answering for their parts, path checks, text files and added loaders. Tests write files through
 * content, then ask Resources for a path relative to that folder and without an extension. The
 * cache owns what it loads, so raw pointers last until Resources::Clear(), while an engine reset
 * leaves them valid. Refused paths and bad files answer null or empty and leave a log line, which
 * a log::Capture collects if it was created beforehand.
 */
#include <gtest/gtest.h>

#include "authoring_fixture.h"
#include "platform/core/log.h"

using namespace authoring_test;
using platform::Resources;
using platform::SceneObject;

namespace {

using ResourcesTest = AuthoringTest;

// Keeps the order of the list, so comparing the result also checks the sorting.
template <class T>
std::vector<std::string> PathsOf(const std::vector<T*>& assets) {
    std::vector<std::string> out;
    for (const T* a : assets)
        out.push_back(a->ResourcePath());
    return out;
}

// Builds the JSON of one asset: type Test.TestAsset with value 4 gives {"type": "Test.TestAsset",
// "fields": {"value": 4}}. For Test.OtherAsset the fields stay empty and the value argument is
// ignored.
std::string Asset(const char* type, int value = 0) {
    return std::string(R"({"type": ")") + type + R"(", "fields": {)" +
           (std::string(type) == "Test.OtherAsset" ? "" : "\"value\": " + std::to_string(value)) + "}}";
}

TEST_F(ResourcesTest, AFileIsReadOnceAndItsObjectIsCachedUntilCleared) {
    content.Write("resources/Data/A.asset", Asset("Test.TestAsset", 4));
    TestAsset* a = Resources::Load<TestAsset>("Data/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 4);
    EXPECT_EQ(a->Name(), "A");
    EXPECT_EQ(a->ResourcePath(), "Data/A");
    // The count rises when an object is loaded from its file, so a value that stays at 1 shows
    // that later calls were answered from the cache.
    EXPECT_EQ(a->loadedCalls, 1);
    EXPECT_EQ(Resources::Load<TestAsset>("Data/A"), a);
    EXPECT_EQ(Resources::Load("Data/A"), a);
    EXPECT_EQ(Resources::Load<OtherAsset>("Data/A"), nullptr);  // of another class
    EXPECT_EQ(a->loadedCalls, 1);

    platform::Engine::Get().Reset();  // a world reset keeps the cache
    EXPECT_EQ(Resources::Load<TestAsset>("Data/A"), a);

    // After Clear() the pointer a dangles and must not be used, not even to compare it with the
    // new object. The Ref can still report that its object is gone, and the new object's own count
    // shows a second read.
    platform::Ref<TestAsset> held(a);
    Resources::Clear();
    EXPECT_TRUE(held.IsNull());
    TestAsset* again = Resources::Load<TestAsset>("Data/A");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->loadedCalls, 1);
}

TEST_F(ResourcesTest, AllObjectsOfAClassComeSortedByPathWithDerivedClassesAndByFolder) {
    content.Write("resources/Z.asset", Asset("Test.TestAsset"));
    content.Write("resources/a/B.asset", Asset("Test.DerivedAsset"));
    content.Write("resources/M/C.asset", Asset("Test.OtherAsset"));
    content.Write("resources/M/A.asset", Asset("Test.TestAsset"));
    content.Write("resources/M/Deeper/E.asset", Asset("Test.TestAsset"));
    // Shares its first letter with folder M. A filter by bare prefix would let it into
    // LoadAll("M"), so folders have to match by whole path segment.
    content.Write("resources/M-x/D.asset", Asset("Test.TestAsset"));
    content.Write("resources/M/notes.txt", "not an asset");

    // Byte order of the path: '-' < '/' < upper case < lower case.
    const std::vector<std::string> all = {"M-x/D", "M/A", "M/Deeper/E", "Z", "a/B"};
    EXPECT_EQ(PathsOf(Resources::LoadAll<TestAsset>()), all);
    EXPECT_EQ(PathsOf(Resources::LoadAll<TestAsset>()), all);  // stable
    EXPECT_EQ(PathsOf(Resources::LoadAll<DerivedAsset>()), std::vector<std::string>{"a/B"});
    EXPECT_EQ(PathsOf(Resources::LoadAll<TestAsset>("M")), (std::vector<std::string>{"M/A", "M/Deeper/E"}));
    EXPECT_EQ(PathsOf(Resources::LoadAll<TestAsset>("/M/")), (std::vector<std::string>{"M/A", "M/Deeper/E"}));
    // Six is the five paths in all plus M/C, which is another kind of data asset; notes.txt is not
    // counted.
    EXPECT_EQ(Resources::LoadAll<platform::DataAsset>().size(), 6u);
    EXPECT_EQ(Resources::LoadAllOfType(platform::TypeRegistry::Of<TestAsset>()).size(), all.size());
}

TEST_F(ResourcesTest, TemplatesAnswerAsThemselvesTheirRootOrARootComponent) {
    // B is written before A, so the order of the results below has to come from the paths.
    content.Write("resources/Pool/B.prefab",
                  R"({"root": {"components": [{"type": "Test.Gadget", "fields": {"count": 2}}]}})");
    content.Write("resources/Pool/A.prefab",
                  R"({"root": {"components": [{"type": "Test.Gadget", "fields": {"count": 1}}]}})");
    content.Write("resources/Pool/Bare.prefab", R"({"root": {}})");
    // The type of each field picks the part of the template it gets: the template itself, its root
    // object, or a component on that root.
    content.Write("resources/Links.asset", R"({"type": "Test.TestAsset",
        "fields": {"prefab": "Pool/A", "prefabRoot": "Pool/A", "prefabGadget": "Pool/B"}})");

    // Bare has no gadget on its root and is left out here, yet it counts among the three roots in
    // the SceneObject query.
    std::vector<Gadget*> gadgets = Resources::LoadAll<Gadget>("Pool");
    ASSERT_EQ(gadgets.size(), 2u);
    EXPECT_EQ(gadgets[0]->count, 1);
    EXPECT_EQ(gadgets[1]->count, 2);
    EXPECT_EQ(Resources::LoadAll<SceneObject>("/Pool/").size(), 3u);
    auto* a = Resources::Load<platform::ObjectTemplate>("Pool/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Resources::Load<SceneObject>("Pool/A"), &a->Root());
    // The JSON gives the root no name, so it takes the file stem.
    EXPECT_EQ(a->Root().Name(), "A");

    TestAsset* links = Resources::Load<TestAsset>("Links");
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->prefab.Get(), a);
    EXPECT_EQ(links->prefabRoot.Get(), &a->Root());
    // The link and LoadAll share one cached template, so both give the same gadget of Pool/B.
    EXPECT_EQ(links->prefabGadget.Get(), gadgets[1]);
}

TEST_F(ResourcesTest, PathsThatLeaveTheResourcesFolderAreRefused) {
    // Secret lies beside the resources folder and In lies inside it, so several paths below would
    // reach a real file if they were simply joined to the folder. Null therefore has to come from
    // the path check. A form like ./In is refused too, not tidied into In.
    content.Write("Secret.asset", Asset("Test.TestAsset"));
    content.Write("resources/In.asset", Asset("Test.TestAsset"));
    for (const char* path : {"../Secret", "In/../../Secret", "./In", "a//In", "C:/In", "..\\Secret", ""}) {
        // A new capture for each path makes it possible to demand exactly one line per refusal.
        platform::log::Capture log;
        EXPECT_EQ(Resources::Load(path), nullptr) << path;
        ASSERT_EQ(log.Lines().size(), 1u) << path;
        EXPECT_NE(log.Lines()[0].find("Resources.Load"), std::string::npos) << log.Lines()[0];
    }
    platform::log::Capture log;
    EXPECT_TRUE(Resources::LoadAll<TestAsset>("..").empty());
    EXPECT_FALSE(Resources::LoadText("../Secret").has_value());
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(Resources::Load("/In"), nullptr);  // one leading '/' names the resources folder itself
}

TEST_F(ResourcesTest, TextResources) {
    content.Write("resources/version.txt", "1.4.2\n");
    content.Write("resources/Texts/table.csv", "a,b\n");
    // The newline belongs to the expected value: text comes back as stored, without trimming. The
    // caller leaves out the extension, be it .txt or .csv.
    EXPECT_EQ(Resources::LoadText("version"), std::optional<std::string>("1.4.2\n"));
    EXPECT_EQ(Resources::LoadText("Texts/table"), std::optional<std::string>("a,b\n"));
    EXPECT_FALSE(Resources::LoadText("missing").has_value());
}

TEST_F(ResourcesTest, ABadFileIsRefusedOnceAndTheRestKeepsLoading) {
    content.Write("resources/Bad.asset", R"({"type": "Test.TestAsset", "fields": {"value": "seven"}})");
    content.Write("resources/Good.asset", Asset("Test.TestAsset", 1));
    platform::log::Capture log;
    EXPECT_EQ(PathsOf(Resources::LoadAll<TestAsset>()), std::vector<std::string>{"Good"});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(
                  "content/resources/Bad.asset: [Test.TestAsset].value: expected an int, got 'seven'"),
              std::string::npos)
        << log.Lines()[0];
    // A failure is remembered like a success: asking again gives null without a second log line.
    EXPECT_EQ(Resources::Load("Bad"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);  // not read again
}

TEST_F(ResourcesTest, LoadersForOtherKindsOfFileJoinTheSameCache) {
    struct Sprite : platform::Object {
        std::string pixels;
    };
    // A loader is chosen by file extension. It returns an owned object, or null with error filled
    // in, and that text ends up in the log behind the file's path. The path it receives has no
    // extension, which is why pixels equals "Ghost".
    Resources::AddLoader(".sprite",
                         [](const std::filesystem::path&, std::string_view path,
                            std::string& error) -> std::unique_ptr<platform::Object> {
                             if (path == "Broken") {
                                 error = "not a sprite";
                                 return nullptr;
                             }
                             auto sprite = std::make_unique<Sprite>();
                             sprite->pixels = std::string(path);
                             return sprite;
                         });
    // Empty files are enough, since this loader decides by the path and never opens them.
    content.Write("resources/Ghost.sprite", "");
    content.Write("resources/Broken.sprite", "");
    auto* sprite = Resources::Load<Sprite>("Ghost");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pixels, "Ghost");
    platform::log::Capture log;
    EXPECT_EQ(Resources::Load<Sprite>("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("content/resources/Broken.sprite: not a sprite"));
}

}  // namespace
