// The gloamward executable end to end: frames, the content check, the first scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "run_gloamward.h"
#include "scratch_folder.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

// Runs the built executable as a separate process through RunGloamward and judges it from outside,
// by its exit code, its output text and the files it leaves. What a test prepares for a run is put
// under root_ first: a data folder, or a copy of the content with one fault in it. The run is then
// pointed there by options or environment variables. Expectations on output print that output when
// they fail, since the process is gone by then. Tests share no files through root_, because the
// folder is set up before each one and removed after it.
class GameApp : public ::testing::Test {
  protected:
    void SetUp() override { root_ = test::FreshFolder("app"); }
    // Removing a folder's entries needs write permission on that folder, so a test that takes the
    // permission away has to give it back before it ends.
    void TearDown() override { fs::remove_all(root_); }

    // A copy of the shipped content that a test may break.
    fs::path CopyOfContent() {
        const fs::path copy = root_ / "content";
        // Without the recursive option the files in subfolders such as scenes would be left out.
        // No overwrite option is given, so fs::copy throws when a file is already there: a second
        // copy within one test needs the first removed.
        fs::copy(GLOAMWARD_CONTENT_DIR, copy, fs::copy_options::recursive);
        return copy;
    }
    // Only names the folder and does not make it. A test that puts a file there before the run has
    // to create it first.
    std::string DataDir() const { return (root_ / "data").string(); }

    fs::path root_;
};

TEST_F(GameApp, RunsFramesHeadlessAndExitsZero) {
    const ProcessOutput run = RunGloamward({"--headless", "--frames", "30", "--data-dir", DataDir()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The exit code alone would not show that the run lasted for the frames asked for, so the
    // count it reports is checked too.
    EXPECT_NE(run.err.find("Ran 30 frames"), std::string::npos) << run.err;
}

TEST_F(GameApp, OpensANamedSceneAndRefusesAnUnknownOne) {
    // The known name goes first with otherwise equal options, so that the refusal below can only
    // come from the name.
    const ProcessOutput kitchen =
        RunGloamward({"--headless", "--frames", "5", "--scene", "Kitchen", "--data-dir", DataDir()});
    EXPECT_EQ(kitchen.exitCode, 0) << kitchen.err;

    const ProcessOutput unknown =
        RunGloamward({"--headless", "--frames", "5", "--scene", "Attic99", "--data-dir", DataDir()});
    // A wrong scene name counts as a usage error, with its own exit code; a scene that exists but
    // fails to load ends with 1 in the next test.
    EXPECT_EQ(unknown.exitCode, kUsageExitCode);
    EXPECT_NE(unknown.err.find("gloamward: --scene: no scene named 'Attic99'"), std::string::npos)
        << unknown.err;
}

TEST_F(GameApp, ABrokenFirstSceneStopsTheRunWithALineNamingIt) {
    const fs::path content = CopyOfContent();
    {
        // The JSON is well formed and only the component type is unknown, so the failure comes
        // from building the scene, not from parsing. The temporary stream closes at the end of the
        // statement, so the text is on disk before the run starts.
        std::ofstream(content / "scenes" / "Menu.scene")
            << R"({"roots": [{"name": "X", "components": [{"type": "Nope.Thing"}]}]})";
    }
    const ProcessOutput run =
        RunGloamward({"--headless", "--frames", "5", "--content", content.string(), "--data-dir", DataDir()});
    EXPECT_EQ(run.exitCode, 1);
    // Two messages are wanted: this one gives the cause, the next one the scene that was lost by
    // it.
    EXPECT_NE(run.err.find("unknown component type 'Nope.Thing'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("gloamward: scene 'Menu' could not be loaded"), std::string::npos) << run.err;
}

// The preferences are opened on the data folder at start-up: a corrupt file is found and kept
// aside before the first frame; a good one is read and left as it is.
TEST_F(GameApp, OpensThePreferencesOnTheDataFolderAtStartUp) {
    // The file is written before any run could have made the folder, and an ofstream does not
    // create missing folders.
    fs::create_directories(DataDir());
    const fs::path preferences = fs::path(DataDir()) / "preferences.json";
    { std::ofstream(preferences) << "{\"version\": 1, \"values\": "; }
    const ProcessOutput corrupt = RunGloamward({"--headless", "--frames", "3", "--data-dir", DataDir()});
    EXPECT_EQ(corrupt.exitCode, 0) << corrupt.err;
    EXPECT_NE(corrupt.err.find("kept aside as"), std::string::npos) << corrupt.err;
    // Both positions are in the same text, so the smaller one was written earlier: the fault is
    // reported before the frames are counted.
    EXPECT_LT(corrupt.err.find("kept aside as"), corrupt.err.find("Ran 3 frames")) << corrupt.err;
    // The corrupt file must be moved away, not merely copied, so its old name is free again.
    EXPECT_FALSE(fs::exists(preferences));

    // The text is compared byte for byte below, so even a rewrite with the same values but other
    // spacing would fail the test.
    const std::string good = "{\"version\": 1, \"values\": {\"shown\": {\"int\": 1}}}";
    { std::ofstream(preferences) << good; }
    const ProcessOutput run = RunGloamward({"--headless", "--frames", "3", "--data-dir", DataDir()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Preferences"), std::string::npos) << run.err;
    std::stringstream kept;
    kept << std::ifstream(preferences).rdbuf();
    EXPECT_EQ(kept.str(), good);
}

// Without --data-dir the folder is <XDG_DATA_HOME>/gloamward, made when missing; when it cannot
// be, one line names it and says why, and the game runs on without saving.
TEST_F(GameApp, TheDefaultDataFolderIsMadeOrOneLineSaysWhyItCannotBe) {
    // DataDir() does not exist yet, so the run has to make two levels: the folder named by
    // XDG_DATA_HOME and gloamward inside it.
    const ProcessOutput made = RunGloamward({"--headless", "--frames", "3"}, {"XDG_DATA_HOME=" + DataDir()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(fs::is_directory(fs::path(DataDir()) / "gloamward"));
    EXPECT_EQ(made.err.find("Data folder"), std::string::npos) << made.err;

    const fs::path blocked = root_ / "blocked";
    // A plain file under the folder's name stops the folder from being made for root as well,
    // which removed permissions would not do.
    fs::create_directories(blocked);
    { std::ofstream(blocked / "gloamward") << "a file in the folder's place"; }
    const ProcessOutput run =
        RunGloamward({"--headless", "--frames", "3"}, {"XDG_DATA_HOME=" + blocked.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string line = "Data folder '" + (blocked / "gloamward").string() +
                             "' cannot be used: something other than a folder is in its place; nothing is "
                             "saved this run";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    // The first and the last match are at the same place only when there is a single one; the
    // check above has already ruled out none at all.
    EXPECT_EQ(run.err.find("Data folder"), run.err.rfind("Data folder")) << "one line: " << run.err;
    EXPECT_EQ(run.err.find("Preferences"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Ran 3 frames"), std::string::npos) << run.err;
}

// A default data folder that stands but cannot be written (a read-only mount, another user's) is
// still read: the switch-scanning interval stored in it shows the focus ring without a key. One
// line says that nothing is saved, and the folder is left as it was. As root, the run is made as
// "nobody", for whom the permissions hold.
TEST_F(GameApp, AReadOnlyDefaultDataFolderIsStillReadAndLeftAsItWas) {
    using fs::perms;
    const fs::path binary = GLOAMWARD_BINARY;
    // An empty answer means that the unprivileged run is possible. The parent of root_ is asked
    // about, not root_ itself, because the modes of root_ are set further down.
    const std::string why = WhyUnprivilegedCannotRun({binary.string(), binary.parent_path().string(),
                                                      GLOAMWARD_CONTENT_DIR, root_.parent_path().string()});
    if (!why.empty()) GTEST_SKIP() << "a read-only folder cannot be shown here: " << why;
    const fs::path xdg = root_ / "xdg";
    const fs::path folder = xdg / "gloamward";
    const fs::path out = root_ / "out";  // for what the run writes, whoever runs it
    // Folders and files are all made before any mode changes, since nothing can be added to the
    // data folder once its write bits are gone.
    fs::create_directories(folder);
    fs::create_directories(out);
    const std::string stored = R"({"version": 1, "values": {"switchscan": {"float": 1.5}}})";
    { std::ofstream(folder / "preferences.json") << stored; }
    // In octal these are 0444 and 0111. With the owner's write bit (0200) they give 0755 for root_
    // and xdg, which another user must pass through; the data folder gets 0555 and its file 0444.
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms enterable = perms::owner_exec | perms::group_exec | perms::others_exec;
    fs::permissions(root_, readable | enterable | perms::owner_write);
    fs::permissions(xdg, readable | enterable | perms::owner_write);
    fs::permissions(folder / "preferences.json", readable);
    fs::permissions(folder, readable | enterable);
    // The run may belong to another user than the test, so everyone may write here; the events
    // file goes here and HOME points here.
    fs::permissions(out, perms::all);

    const ProcessOutput run =
        RunGloamward({"--headless", "--frames", "40", "--scene", "Bedroom", "--window-size", "640x360",
                      "--events", (out / "events.jsonl").string()},
                     {"XDG_DATA_HOME=" + xdg.string(), "HOME=" + out.string()}, Rights::Unprivileged);
    // Adds the one bit and keeps the others, 0555 becoming 0755. It comes right after the run,
    // before any check, so that no check can leave the folder locked.
    fs::permissions(folder, perms::owner_write, fs::perm_options::add);  // for TearDown
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string line = "Data folder '" + folder.string() +
                             "' is read-only: files cannot be made in it: Permission denied; its preferences "
                             "are read, but nothing is saved this run";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Data folder"), run.err.rfind("Data folder")) << "one line: " << run.err;
    EXPECT_EQ(run.err.find("Preferences"), std::string::npos) << run.err;
    std::stringstream events;
    events << std::ifstream(out / "events.jsonl").rdbuf();
    // The run is given no input, so a focus event shows that the stored interval of 1.5 was really
    // read and put to use.
    EXPECT_NE(events.str().find(R"("event":"focus")"), std::string::npos) << "scanning: " << events.str();
    std::stringstream kept;
    kept << std::ifstream(folder / "preferences.json").rdbuf();
    EXPECT_EQ(kept.str(), stored);
    // Counts the entries: preferences.json alone gives 1, and a trial or temporary file left
    // behind would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(GameApp, ChecksTheShippedContentAndNamesTheFaultsOfABrokenCopy) {
    const ProcessOutput shipped = RunGloamward({"--check-content"});
    EXPECT_EQ(shipped.exitCode, 0) << shipped.out << shipped.err;
    // Searching backwards from position 0 can match only at the very start, so the output has to
    // begin with these words.
    EXPECT_EQ(shipped.out.rfind("content ok: ", 0), 0u) << shipped.out;

    const fs::path content = CopyOfContent();
    { std::ofstream(content / "scenes" / "Kitchen.scene") << "{\"roots\": [ {\"name\": \"Oops\" "; }
    const ProcessOutput broken = RunGloamward({"--check-content", "--content", content.string()});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("Kitchen.scene"), std::string::npos) << broken.out;
    EXPECT_EQ(broken.out.find("Bedroom.scene"), std::string::npos)
        << "only the broken file is named: " << broken.out;
}

// Content that every file of reads well and still cannot be played: each fault is a line that
// names the file, and the entry or link in it.
TEST_F(GameApp, TheContentCheckRefusesContentThatCannotBePlayed) {
    // Replaces only the first match, and the assertion makes a missing one a failure, so a change
    // in the shipped content cannot silently leave a case without its fault. An assertion that
    // stops early needs a function returning void, and it leaves this lambda only, not the whole
    // test.
    const auto edit = [](const fs::path& file, const std::string& from, const std::string& to) {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string s = text.str();
        const size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        s.replace(at, from.size(), to);
        // Opening for output empties the file first; the reading stream was a temporary and is
        // closed by now.
        std::ofstream(file) << s;
    };
    // The common start of the lines about the level list. Cases append zero-based indexes, so
    // "[3].scenes[1]" is the second scene of the fourth level.
    const std::string list = "content/resources/Levels/LevelData.asset: [Orvelle.Gloamward.LevelData].levels";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"no menu scene", [](const fs::path& c) { fs::remove(c / "scenes" / "Menu.scene"); },
         "content/scenes/Menu.scene: no menu scene; a run opens on it and every way back leads there"},
        {"an empty level list",
         [](const fs::path& c) {
             // Valid JSON with the right type, so the file itself loads and only the rule about an
             // empty list can refuse it.
             std::ofstream(c / "resources" / "Levels" / "LevelData.asset")
                 << R"({"type": "Orvelle.Gloamward.LevelData", "fields": {"levels": []}})";
         },
         list + ": the list holds no level; a game cannot start"},
        {"a level played in the menu",
         [&](const fs::path& c) {
             // The quotes are part of the search, so a longer name that merely contains Kitchen is
             // not hit.
             edit(c / "resources" / "Levels" / "LevelData.asset", "\"Kitchen\"", "\"Menu\"");
         },
         list + "[1].scenes[0]: 'Menu' is the list's menu scene (mapScene), not a level"},
        {"a level played in a scene without a level",
         [&](const fs::path& c) {
             edit(c / "resources" / "Levels" / "LevelData.asset", "\"Kitchen\"", "\"Gallery\"");
         },
         list + "[1].scenes[0]: scene 'Gallery' holds no Orvelle.Gloamward.LevelManager: it is not a level"},
        {"a level scene that is not there",
         [&](const fs::path& c) {
             edit(c / "resources" / "Levels" / "LevelData.asset", "\"Attic2\"", "\"Atic2\"");
         },
         list + "[3].scenes[1]: no scene named 'Atic2'"},
        {"a level scene that cannot be loaded",
         [](const fs::path& c) { std::ofstream(c / "scenes" / "Garden.scene") << "{\"roots\": [ "; },
         list + "[0].scenes[1]: scene 'Garden' cannot be loaded"},
        {"a button to a scene that is not there",
         [&](const fs::path& c) {
             // Key and value are replaced together, so another mention of Menu in the scene stays
             // untouched.
             edit(c / "scenes" / "Bedroom.scene", "\"sceneToLoad\": \"Menu\"", "\"sceneToLoad\": \"Manu\"");
         },
         "content/scenes/Bedroom.scene: Back/[Orvelle.Tools.LoadScene].sceneToLoad: no scene named 'Manu'"},
        {"a level asking for a ghost kind the catalogue does not list",
         [&](const fs::path& c) {
             // Only the last group of the id changes and its length stays the same, so the id
             // keeps its form and fails when it is looked up.
             edit(c / "resources" / "Levels" / "LevelData.asset", "74efc8dc-6938-438d-a603-624e5d7e9fda",
                  "74efc8dc-6938-438d-a603-000000000000");
         },
         list + "[0].selectionGhost[0]: no ghost kind '74efc8dc-6938-438d-a603-000000000000' in the ghost "
                "catalogue"},
        {"a hiding place wanting a ghost kind the catalogue does not list",
         [&](const fs::path& c) {
             edit(c / "scenes" / "Bedroom.scene", "1466c85b-90bf-4bda-9150-b40fd6e22519",
                  "1466c85b-90bf-4bda-9150-000000000000");
         },
         "content/scenes/Bedroom.scene: Room/HidingPlaces/Wardrobe/[Orvelle.Gloamward.ObjectGhost].idGhost: "
         "no "
         "ghost kind '1466c85b-90bf-4bda-9150-000000000000' in the ghost catalogue"},
        {"a scenes folder that cannot be read",
         [](const fs::path& c) {
             fs::remove_all(c / "scenes");
             // The link's target is relative to the folder it stands in, so it points to itself
             // and can never be resolved. This fails for any user, root included.
             fs::create_symlink("scenes", c / "scenes");
         },
         "content/scenes: the folder cannot be read (Too many levels of symbolic links)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's fault, so each run sees one fault alone, and makes room for
        // the copy, which does not overwrite.
        fs::remove_all(root_ / "content");
        const fs::path content = CopyOfContent();
        c.spoil(content);
        const ProcessOutput run = RunGloamward({"--check-content", "--content", content.string()});
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        // The added newline ties the match to the end of the line, so a message that goes on after
        // the expected text does not pass. Other lines may stand around it.
        EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace gloamward::app
