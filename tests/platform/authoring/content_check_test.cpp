/*
 * Runs CheckContent over small content folders written to disk and compares the fault lines it
 * returns with the expected text. A test writes files under `resources` and `scenes`, passes the
 * root to CheckContent and gets back a list of lines, plus a file count through an optional out
 * parameter. The two table-driven tests lay the same three good files beside one broken thing; the
 * larger one also loads the good files afterwards, to show that the fault stays local. The engine
 * and the added content rules outlast a single check, so the loops reset the engine after a case
 * and the rule test replaces its own two rules before it ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "authoring_fixture.h"
#include "platform/authoring/content_check.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"

using namespace authoring_test;
using platform::CheckContent;
using platform::Resources;

namespace {

using ContentCheck = AuthoringTest;

// Good content: the broken file of each case sits beside it, and it must keep loading.
void WriteGoodContent(const TempContent& content) {
    // The reference to Ghost makes this asset useful as a probe: loading Good and then reading its
    // `prefab` shows that a second file loads as well.
    content.Write("resources/Good.asset",
                  R"({"type": "Test.TestAsset", "fields": {"value": 1, "prefab": "Ghost"}})");
    // The event targets id 1, the prefab's own root object, so SetActive is looked up on the
    // object and not on the Gadget. It is the valid counterpart of the broken event calls in the
    // table below.
    content.Write("resources/Ghost.prefab", R"({"root": {"id": 1, "components": [
        {"type": "Test.Gadget", "fields": {"other": 1, "onFire": [{"target": 1, "method": "SetActive", "arg": true}]}}]}})");
    // Hall brings in Ghost as a nested template, so loading this one scene also exercises the
    // prefab.
    content.Write("scenes/Hall.scene",
                  R"({"roots": [{"name": "Root", "children": [{"template": "Ghost"}]}]})");
}

// Every file of the folder with its size and time, to show that nothing is written.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& root) {
    // Keyed by path, so comparing two snapshots reveals a file that was added, removed, resized or
    // rewritten. A rewrite that keeps the size still shows in the time.
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) out[e.path().string()] = {e.file_size(), e.last_write_time()};
    }
    return out;
}

TEST_F(ContentCheck, GoodContentHasNoFaultsAndIsNotWritten) {
    WriteGoodContent(content);
    // Taken after the good files are written and before the check, so the check is the only thing
    // that runs between the two snapshots.
    const auto before = Snapshot(content.Root());
    size_t files = 0;
    EXPECT_EQ(CheckContent(content.Root(), &files), std::vector<std::string>{});
    // One asset, one prefab and one scene.
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(Snapshot(content.Root()), before);
    EXPECT_TRUE(platform::Engine::Get().Scenes().LoadedSceneCount() == 0);  // checking loads no scene
}

// One row of the table: `write` adds the broken file to a folder that already holds the good
// content, and `line` is the single fault that must come of it.
struct BrokenCase {
    const char* name;
    std::function<void(const TempContent&)> write;
    std::string line;  // the expected fault line, or its start when `prefixOnly`
    // Set for the symbolic link case, whose expected text stops at an opening quote and leaves the
    // rest of the line unchecked.
    bool prefixOnly = false;
};

TEST_F(ContentCheck, EachBrokenFileGivesOneClearLineAndTheRestKeepsLoading) {
    const std::vector<BrokenCase> cases = {
        {"invalid JSON",
         [](const TempContent& c) {
             c.Write("scenes/Bedroom.scene", "{\n  \"roots\": [\n    {\"name\": \"Root\",, }\n  ]\n}");
         },
         "content/scenes/Bedroom.scene: invalid JSON at line 3, column 21: expected a key in double quotes"},
        {"wrong field type",
         [](const TempContent& c) {
             // The location in the message is the chain of object names joined by slashes, then
             // the component type in brackets, then the field.
             c.Write("scenes/Bedroom.scene", R"({"roots": [{"name": "Root", "children": [
                 {"name": "Wardrobe", "components": [{"type": "Test.Gadget", "fields": {"label": 12}}]}]}]})");
         },
         "content/scenes/Bedroom.scene: Root/Wardrobe/[Test.Gadget].label: expected a string, got 12"},
        {"wrong type in a list of records",
         [](const TempContent& c) {
             // List positions count from 0: "Good" at 0 resolves, and the fault is at 1. A bare
             // number is taken as a local id, which a data asset cannot satisfy because it holds
             // no objects.
             c.Write("resources/Team.asset",
                     R"({"type": "Test.DerivedAsset", "fields": {"list": ["Good", 3]}})");
         },
         "content/resources/Team.asset: [Test.DerivedAsset].list[1]: expected a reference to Test.TestAsset "
         "(local id, "
         "resource path or null), got the local id 3 in a data asset, which has no objects"},
        {"unknown component type",
         [](const TempContent& c) {
             c.Write("scenes/Bedroom.scene",
                     R"({"roots": [{"name": "Root", "components": [{"type": "Test.Nope"}]}]})");
         },
         "content/scenes/Bedroom.scene: Root/[Test.Nope]: unknown component type 'Test.Nope'"},
        {"unknown field",
         [](const TempContent& c) {
             // The root object has no name here, so the message calls it Odd, after the file.
             c.Write("resources/Odd.prefab",
                     R"({"root": {"components": [{"type": "Test.Gadget", "fields": {"colour": 1}}]}})");
         },
         "content/resources/Odd.prefab: Odd/[Test.Gadget].colour: no such field in Test.Gadget"},
        {"dangling reference",
         [](const TempContent& c) {
             // The only id in the file is 1, so 99 has the right form for a reference but leads to
             // nothing.
             c.Write("scenes/Bedroom.scene", R"({"roots": [{"id": 1, "name": "Root",
                 "components": [{"type": "Test.Gadget", "fields": {"peer": 99}}]}]})");
         },
         "content/scenes/Bedroom.scene: Root/[Test.Gadget].peer: dangling reference: no object or component "
         "has the "
         "id 99 in this file"},
        {"missing resource",
         [](const TempContent& c) {
             c.Write("resources/Lost.asset", R"({"type": "Test.TestAsset", "fields": {"next": "Nowhere"}})");
         },
         "content/resources/Lost.asset: [Test.TestAsset].next: expected a reference to Test.TestAsset (local "
         "id, "
         "resource path or null), got 'Nowhere': no resource has that path"},
        {"event call to a missing method",
         [](const TempContent& c) {
             // Target 1 is the root object, so the method is looked up on SceneObject. In the next
             // case target 2 is the component, and the lookup goes to Test.Gadget instead.
             c.Write("scenes/Bedroom.scene", R"({"roots": [{"id": 1, "name": "Root", "components": [
                 {"type": "Test.Gadget", "fields": {"onFire": [{"target": 1, "method": "Explode"}]}}]}]})");
         },
         "content/scenes/Bedroom.scene: Root/[Test.Gadget].onFire[0].method: no method 'Explode' on "
         "SceneObject"},
        {"event call with the wrong argument",
         [](const TempContent& c) {
             // Add exists on the target, so the fault is reported at `arg` and not at `method`.
             c.Write("scenes/Bedroom.scene", R"({"roots": [{"name": "Root", "components": [
                 {"id": 2, "type": "Test.Gadget", "fields": {"onFire": [{"target": 2, "method": "Add", "arg": "x"}]}}]}]})");
         },
         "content/scenes/Bedroom.scene: Root/[Test.Gadget].onFire[0].arg: expected an int for "
         "Test.Gadget.Add, got 'x'"},
        {"template that nests itself",
         [](const TempContent& c) { c.Write("resources/Loop.prefab", R"({"root": {"template": "Loop"}})"); },
         "content/resources/Loop.prefab: Loop.template: the template 'Loop' nests itself: Loop -> Loop"},
        {"templates that nest each other",
         [](const TempContent& c) {
             // Following A leads to B, whose child leads back to A. The ring is reported once, in
             // B.prefab where it closes, and neither A.prefab nor the scene adds a line. The child
             // has no name of its own and is shown by its template, as <A>.
             c.Write("resources/A.prefab", R"({"root": {"name": "A", "children": [{"template": "B"}]}})");
             c.Write("resources/B.prefab", R"({"root": {"name": "B", "children": [{"template": "A"}]}})");
             // A scene using them is refused too, without a line of its own.
             c.Write("scenes/Uses.scene", R"({"roots": [{"template": "A"}]})");
         },
         "content/resources/B.prefab: B/<A>.template: the template 'A' nests itself: A -> B -> A"},
        {"nested 100,000 levels deep",
         [](const TempContent& c) {
             // The brackets balance, so depth is the only thing wrong before any content is looked
             // at. A reader that recursed for each level without a limit could run out of stack
             // here.
             c.Write("resources/Deep.asset", std::string(100000, '[') + std::string(100000, ']'));
         },
         "content/resources/Deep.asset: nested deeper than 256 levels"},
        {"a 50 MB file",
         [](const TempContent& c) {
             // Streamed straight to disk in blocks, so the test never holds the 50 MB as one
             // string.
             std::ofstream out(c.Root() / "scenes" / "Huge.scene", std::ios::binary);
             // One block is 1,048,576 bytes. Fifty of them make the 52,428,800 in the message,
             // against a limit of 16 such blocks, 16,777,216.
             const std::string block(1 << 20, ' ');
             for (int i = 0; i < 50; ++i)
                 out << block;
         },
         "content/scenes/Huge.scene: the file is 52428800 bytes, over the limit of 16777216"},
        {"a float beyond the float range",
         [](const TempContent& c) {
             // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so the
             // JSON reads well and the fault belongs to the field.
             c.Write("resources/Odd.prefab",
                     R"({"root": {"components": [{"type": "Test.Gadget", "fields": {"ratio": 1e39}}]}})");
         },
         "content/resources/Odd.prefab: Odd/[Test.Gadget].ratio: expected a number from -3.40282e+38 to "
         "3.40282e+38, got 1e+39"},
        {"a vector element beyond the float range",
         [](const TempContent& c) {
             // A transform belongs to the object itself, so the path has no component in brackets.
             // The zeros on both sides are valid, and the fault names element 1 alone.
             c.Write("resources/Odd.prefab", R"({"root": {"transform": {"position": [0, -1e300, 0]}}})");
         },
         "content/resources/Odd.prefab: Odd.transform.position[1]: expected a number from -3.40282e+38 to "
         "3.40282e+38, got -1e+300"},
        {"a number beyond any range",
         [](const TempContent& c) {
             c.Write("resources/Odd.asset",
                     "{\"type\": \"Test.TestAsset\",\n \"fields\": {\"value\": 1e999}}");
         },
         "content/resources/Odd.asset: invalid JSON at line 2, column 26: the number '1e999' is too large"},
        {"a float event argument beyond the float range",
         [](const TempContent& c) {
             // The same range rule as for fields holds for event arguments: Scale takes a float,
             // and 1e40 would not fit one.
             c.Write("scenes/Bedroom.scene", R"({"roots": [{"name": "Root", "components": [
                 {"id": 2, "type": "Test.Gadget", "fields": {"onFire": [{"target": 2, "method": "Scale", "arg": 1e40}]}}]}]})");
         },
         "content/scenes/Bedroom.scene: Root/[Test.Gadget].onFire[0].arg: expected a float for "
         "Test.Gadget.Scale, got 1e+40"},
        {"a value its registration refuses",
         [](const TempContent& c) {
             // The first record passes and the second is refused, which shows that the rule is
             // applied per element. The wording about hit points comes from the field's
             // registration and not from a general type check.
             c.Write("resources/Odd.prefab", R"({"root": {"components": [
                 {"type": "Test.Gadget", "fields": {"team": [{"hp": 1}, {"hp": -5}]}}]}})");
         },
         "content/resources/Odd.prefab: Odd/[Test.Gadget].team[1].hp: expected hit points of at least 0, got "
         "-5"},
        {"a key that holds a line break",
         [](const TempContent& c) {
             // In a raw string the backslash and n reach the file as a JSON escape, so the parsed
             // key holds a real line break. The message must quote and escape it; printed as it
             // is, the key would put a line of its own, reading like a success message, into the
             // report.
             c.Write("resources/Odd.asset",
                     R"({"type": "Test.TestAsset", "fields": {"\ncontent ok: 3 files": 1}})");
         },
         "content/resources/Odd.asset: [Test.TestAsset].'\\ncontent ok: 3 files': no such field in "
         "Test.TestAsset"},
        {"names and values that hold control characters or run long",
         [](const TempContent& c) {
             // The doubled backslashes leave JSON escapes in the file: a bell character in the
             // object's name and a carriage return after 200 letters. The name is shown quoted
             // with \x07, and the value is cut after 40 letters, so its carriage return never
             // reaches the message.
             c.Write("scenes/Bedroom.scene",
                     "{\"roots\": [{\"name\": \"Bad\\u0007Name\", \"components\": "
                     "[{\"type\": \"Test.Gadget\", \"fields\": {\"count\": \"" +
                         std::string(200, 'x') + "\\r\"}}]}]}");
         },
         "content/scenes/Bedroom.scene: 'Bad\\x07Name'/[Test.Gadget].count: expected an int, got '" +
             std::string(40, 'x') + "'..."},
        {"a symbolic link that leads out of the content folder",
         [](const TempContent& c) {
             // The target lies beside the content folder and is a well-formed asset, so the fault
             // can come only from where the link leads.
             const auto outside = c.Root().parent_path() / "Outside.asset";
             // The unnamed stream is closed at the end of this statement, so the text is on disk
             // before the check reads it.
             std::ofstream(outside) << R"({"type": "Test.TestAsset"})";
             std::filesystem::create_symlink(outside, c.Root() / "resources" / "Leak.asset");
         },
         "content/resources/Leak.asset: a symbolic link to '", true},
        {"not an authored file at all", [](const TempContent& c) { c.Write("resources/Empty.asset", ""); },
         "content/resources/Empty.asset: invalid JSON at line 1, column 1: the file is empty"},
        {"a scene that is a link to nothing",
         [](const TempContent& c) {
             // A link may be made to a path that does not exist. The name is listed in the folder,
             // but opening it fails, and the system's reason appears in the message.
             std::filesystem::create_symlink(c.Root() / "Gone.scene", c.Root() / "scenes" / "Kitchen.scene");
         },
         "content/scenes/Kitchen.scene: the file cannot be read (No such file or directory)"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's broken file out of the next one's count.
        TempContent folder;
        WriteGoodContent(folder);
        c.write(folder);
        size_t files = 0;
        const std::vector<std::string> faults = CheckContent(folder.Root(), &files);
        // This must be an ASSERT, because the lines below read faults[0]. On failure it prints the
        // first and last faults and ends the whole test, so later cases do not run.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults[0] + "\n" + faults.back());
        if (c.prefixOnly) {
            EXPECT_EQ(faults[0].substr(0, c.line.size()), c.line) << faults[0];
        } else {
            EXPECT_EQ(faults[0], c.line);
        }
        // The rest of the content keeps loading.
        TestAsset* good = Resources::Load<TestAsset>("Good");
        ASSERT_NE(good, nullptr);
        EXPECT_NE(good->prefab.Get(), nullptr);
        platform::log::Capture quiet;
        EXPECT_NE(platform::SceneLoading::LoadScene("Hall"), nullptr);
        // Hall was loaded into the shared engine, so it is cleared before the next case loads a
        // scene of the same name.
        platform::Engine::Get().Reset();
    }
}

TEST_F(ContentCheck, AFolderThatIsNotThereOrHoldsNoContentIsOneLine) {
    std::vector<std::string> faults = CheckContent(content.Root() / "missing");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("not a content folder"), std::string::npos);

    // A file with another extension does not count as content, so the folder exists and is still
    // reported as having none.
    content.Write("resources/readme.txt", "not authored content");
    // Starts at 1 so that the 0 expected below can come only from CheckContent writing to it.
    size_t files = 1;
    faults = CheckContent(content.Root(), &files);
    EXPECT_EQ(files, 0u);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find(content.Root().string() + "': no content"), std::string::npos) << faults[0];
}

// The loader passes over a folder it cannot list; the check names it, and whatever else it finds.
TEST_F(ContentCheck, AFolderThatCannotBeListedIsALineNamingItAndWhy) {
    struct FolderCase {
        const char* name;
        std::function<void(const TempContent&)> write;
        std::string line;
        bool onlyForUsers = false;  // root may list any folder
    };
    const std::vector<FolderCase> cases = {
        {"scenes that is a file",
         [](const TempContent& c) {
             // WriteGoodContent has already made this folder, and it must go before a file can
             // take its name.
             std::filesystem::remove_all(c.Root() / "scenes");
             c.Write("scenes", "not a folder");
         },
         "content/scenes: not a folder"},
        {"scenes that is a link to itself",
         [](const TempContent& c) {
             std::filesystem::remove_all(c.Root() / "scenes");
             // A relative link target is resolved from the folder that holds the link, so this
             // link points at itself and following it never ends.
             std::filesystem::create_symlink("scenes", c.Root() / "scenes");
         },
         "content/scenes: the folder cannot be read (Too many levels of symbolic links)"},
        {"a folder of resources nobody may read",
         [](const TempContent& c) {
             c.Write("resources/Locked/More.asset", R"({"type": "Test.TestAsset"})");
             std::filesystem::permissions(c.Root() / "resources" / "Locked", std::filesystem::perms::none);
         },
         "content/resources/Locked: the folder cannot be read (Permission denied)", true},
    };
    for (const FolderCase& c : cases) {
        // The permission bits do not stop root from listing the folder, so under root this case
        // would see no fault.
        if (c.onlyForUsers && geteuid() == 0) continue;
        SCOPED_TRACE(c.name);
        TempContent folder;
        WriteGoodContent(folder);
        c.write(folder);
        const std::vector<std::string> faults = CheckContent(folder.Root());
        // Searches for the line instead of counting lines, since a damaged folder may bring other
        // faults with it. EXPECT also lets the loop go on to restore the permissions below after a
        // failure.
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.line), faults.end())
            << testing::PrintToString(faults);
        // Access is given back from the outside in: `resources` must be searchable before Locked
        // can be looked up, and an ordinary user cannot empty Locked without rights to it.
        std::filesystem::permissions(folder.Root() / "resources", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        // One case alone makes this folder, and setting permissions on a missing path would throw.
        if (std::filesystem::exists(folder.Root() / "resources" / "Locked"))
            std::filesystem::permissions(folder.Root() / "resources" / "Locked",
                                         std::filesystem::perms::owner_all);
        platform::Engine::Get().Reset();
    }
}

TEST_F(ContentCheck, AFileWithManyFaultsReportsEachThenSumsUpTheRest) {
    std::string fields;
    // Builds sixty fields, f0 to f59, none of which TestAsset has, so each is a separate fault.
    for (int i = 0; i < 60; ++i)
        fields += (i ? ", " : "") + std::string("\"f") + std::to_string(i) + "\": 0";
    content.Write("resources/Many.asset", R"({"type": "Test.TestAsset", "fields": {)" + fields + "}}");
    const std::vector<std::string> faults = CheckContent(content.Root());
    // Fifty faults are listed one by one and the last line stands for the other 10 of the 60,
    // which gives 51 lines.
    ASSERT_EQ(faults.size(), 51u);
    EXPECT_EQ(faults.back(), "content/resources/Many.asset: and 10 more faults");
}

}  // namespace

namespace {

// Rules run in the order they were added, and one that throws becomes a fault line of its own
// without stopping the next. They stay registered after the check, which is why the test ends by
// replacing its two.
TEST_F(ContentCheck, RulesAddedByOtherLibrariesRunAfterTheFilesAndAThrowingOneIsNamed) {
    WriteGoodContent(content);
    std::vector<std::string> order;
    platform::AddContentRule("test: throws", [&](std::vector<std::string>&) {
        order.push_back("throws");
        // A rule that adds rules while the rules run: they run from the next check on.
        for (int i = 0; i < 20; ++i)
            platform::AddContentRule("test: added " + std::to_string(i), [](std::vector<std::string>&) {});
        throw std::runtime_error("no level list");
    });
    platform::AddContentRule("test: finds", [&](std::vector<std::string>& faults) {
        // The files were read first: the rule sees the loaded resources.
        EXPECT_NE(Resources::Load<TestAsset>("Good"), nullptr);
        // Both lambdas write to the local `order`, so the check must run while that vector is
        // alive.
        order.push_back("finds");
        faults.push_back("content/resources/Good.asset: a fault only a rule sees");
    });
    const std::vector<std::string> faults = CheckContent(content.Root());
    // Each rule ran exactly once, and the second ran although the first had thrown.
    EXPECT_EQ(order, (std::vector<std::string>{"throws", "finds"}));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("the check 'test: throws' stopped: 'no level list'"), std::string::npos)
        << faults[0];
    EXPECT_EQ(faults[1], "content/resources/Good.asset: a fault only a rule sees");

    // Added again under the same name, a rule replaces the one before.
    platform::AddContentRule("test: throws", [](std::vector<std::string>&) {});
    // The replacements capture nothing, so neither name is left holding a reference to this test's
    // locals once it returns.
    platform::AddContentRule("test: finds", [](std::vector<std::string>&) {});
    // The twenty rules added during the first check take part in this one, and as they report
    // nothing the result is still empty.
    EXPECT_EQ(CheckContent(content.Root()), std::vector<std::string>{});
}

}  // namespace
