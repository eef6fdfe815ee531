// Authored content bounded as a whole: objects made per file with nested templates' copies,
// object depth across files, and the load order of files that refer to and nest one another.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "authoring_fixture.h"
#include "platform/authoring/content_check.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

using namespace authoring_test;
using platform::CheckContent;
using platform::ObjectTemplate;
using platform::Resources;
using platform::SceneObject;

namespace {

using ContentBounds = AuthoringTest;

std::string Name(int i) { return "T" + std::to_string(i); }

TEST_F(ContentBounds, TemplatesThatMultiplyAreRefusedAtTheObjectLimitNamingTheFile) {
    // 41 tiny files, each nesting the one before twice: T40 would make 2^42 objects.
    content.Write("resources/T0.prefab", R"({"root": {}})");
    for (int i = 1; i <= 40; ++i) {
        const std::string previous = Name(i - 1);
        content.Write("resources/" + Name(i) + ".prefab", R"({"root": {"children": [{"template": ")" +
                                                              previous + R"("}, {"template": ")" + previous +
                                                              R"("}]}})");
    }
    // T14 makes 2 * (2^15 - 1) objects and transforms; T15 twice that, past 100000.
    const std::vector<std::string> faults = CheckContent(content.Root());
    ASSERT_EQ(faults.size(), 1u) << faults[0];
    EXPECT_EQ(faults[0],
              "content/resources/T15.prefab: T15/<T14>: the file makes more than 100000 objects and "
              "components (nested templates' copies included)");
    EXPECT_EQ(Resources::Load<ObjectTemplate>("T14")->ObjectCount(), 65534u);
    platform::log::Capture quiet;
    EXPECT_EQ(Resources::Load("T40"), nullptr);
}

// A file whose root has a chain of `levels` children, the last nesting `nested` (if any).
std::string Chain(int levels, const std::string& nested) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
        close += "]}";
    }
    const std::string leaf = nested.empty() ? R"({"name": "Leaf"})" : R"({"template": ")" + nested + R"("})";
    return R"({"root": {"children": [)" + open + leaf + close + "]}}";
}

TEST_F(ContentBounds, ObjectDepthIsBoundedAcrossFilesAndAChainOfDeepTemplatesLoadsWithoutDeepStacks) {
    // Each file is 60 levels deep on its own and nests the one before at its bottom: 64 files
    // would stack thousands of object levels.
    content.Write("resources/D0.prefab", Chain(60, ""));
    for (int i = 1; i < 64; ++i)
        content.Write("resources/D" + std::to_string(i) + ".prefab", Chain(60, "D" + std::to_string(i - 1)));
    platform::log::Capture log;
    EXPECT_EQ(Resources::Load("D63"), nullptr);
    auto* d0 = Resources::Load<ObjectTemplate>("D0");
    ASSERT_NE(d0, nullptr);
    EXPECT_EQ(d0->Depth(), 62u);
    EXPECT_TRUE(log.Contains("content/resources/D1.prefab: D1/L0/"));
    EXPECT_TRUE(log.Contains("with 'D0' nested here, objects nest 123 levels deep, more than 100"));

    // One file alone is bounded the same way.
    content.Write("resources/Tall.prefab", Chain(120, ""));
    EXPECT_EQ(Resources::Load("Tall"), nullptr);
    EXPECT_TRUE(log.Contains("objects nest more than 100 levels deep"));
}

TEST_F(ContentBounds, ATemplateMayReferToATemplateThatNestsIt) {
    // Ghost refers to Spawner (to make more ghosts); Spawner holds a ghost. Only nesting makes a
    // cycle, so both load, whichever is asked for first, and every copy holds the reference.
    const char* ghost = R"({"root": {"components": [{"type": "Test.Gadget", "fields": {"prefab": "Spawner",
        "label": "boo"}}]}})";
    const char* spawner = R"({"root": {"children": [{"template": "Ghost", "name": "First"}]}})";
    for (const char* first : {"Ghost", "Spawner"}) {
        SCOPED_TRACE(first);
        TempContent folder;
        folder.Write("resources/Ghost.prefab", ghost);
        folder.Write("resources/Spawner.prefab", spawner);
        platform::log::Capture log(false);
        ASSERT_NE(Resources::Load(first), nullptr);
        auto* g = Resources::Load<ObjectTemplate>("Ghost");
        auto* s = Resources::Load<ObjectTemplate>("Spawner");
        ASSERT_NE(g, nullptr);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        EXPECT_EQ(g->Root().GetComponent<Gadget>()->prefab.Get(), s);
        ASSERT_EQ(s->Root().ChildCount(), 1u);
        const Gadget* copy = s->Root().Child(0).GetComponent<Gadget>();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->label, "boo");
        EXPECT_EQ(copy->prefab.Get(), s);
        EXPECT_EQ(CheckContent(folder.Root()), std::vector<std::string>{});
    }
}

TEST_F(ContentBounds, AFolderListsWhatIsOnDiskWhateverWasLoadedBefore) {
    content.Write("resources/Pool/A.asset", R"({"type": "Test.TestAsset"})");
    ASSERT_EQ(Resources::LoadAll<TestAsset>("Pool").size(), 1u);
    content.Write("resources/Pool/B.asset", R"({"type": "Test.TestAsset"})");
    content.Write("resources/Pool/C.asset", R"({"type": "Test.TestAsset"})");
    ASSERT_NE(Resources::Load("Pool/B"), nullptr);  // loading one must not make it the only one listed
    std::vector<std::string> paths;
    for (const TestAsset* a : Resources::LoadAll<TestAsset>("Pool"))
        paths.push_back(a->ResourcePath());
    EXPECT_EQ(paths, (std::vector<std::string>{"Pool/A", "Pool/B", "Pool/C"}));

    // A link inside the folder that stays inside it is followed; one that leads out is not.
    std::filesystem::create_symlink(content.Root() / "resources" / "Pool" / "A.asset",
                                    content.Root() / "resources" / "Alias.asset");
    const auto outside = content.Root().parent_path() / "Outside.asset";
    std::ofstream(outside) << R"({"type": "Test.TestAsset"})";
    std::filesystem::create_symlink(outside, content.Root() / "resources" / "Leak.asset");
    platform::log::Capture log;
    EXPECT_NE(Resources::Load("Alias"), nullptr);
    EXPECT_EQ(Resources::Load("Leak"), nullptr);
    EXPECT_EQ(Resources::LoadAll<TestAsset>().size(), 4u);
    EXPECT_TRUE(log.Contains("outside the content folder"));
}

}  // namespace
