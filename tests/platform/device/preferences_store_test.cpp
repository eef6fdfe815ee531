#include "platform/device/preferences_store.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/device/atomic_file.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path MakeTemporaryFolder(const fs::path& base) {
    std::string pattern = (base / "gw-preferences-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

class PreferencesStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { UseFolder(MakeTemporaryFolder(fs::temp_directory_path())); }
    void TearDown() override { fs::remove_all(folder_); }

    void UseFolder(const fs::path& folder) {
        ASSERT_FALSE(folder.empty());
        if (!folder_.empty()) fs::remove_all(folder_);
        folder_ = folder;
        file_ = folder_ / PreferencesStore::kFileName;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(PreferencesStoreTest, ValuesRoundTripWithTheirTypes) {
    const std::string text = "Ana \"la\" \\ 名前 ✓";
    {
        PreferencesStore store(folder_);
        store.SetInt("rateme", 1);
        store.SetInt("lowest", std::numeric_limits<int>::min());
        store.SetFloat("volume", 0.1f);  // not exact in binary: must come back bit for bit
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("huge", -std::numeric_limits<float>::max());
        store.SetString("player", text);
        store.SetString("empty", "");
        store.SetInt("gone", 5);
        store.DeleteKey("gone");
        EXPECT_TRUE(store.IsDirty());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    PreferencesStore loaded;
    ASSERT_TRUE(loaded.Open(folder_));
    EXPECT_EQ(loaded.GetInt("rateme"), 1);
    EXPECT_EQ(loaded.GetInt("lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(loaded.GetFloat("volume"), 0.1f);
    EXPECT_EQ(loaded.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(loaded.GetFloat("huge"), -std::numeric_limits<float>::max());
    EXPECT_EQ(loaded.GetString("player"), text);
    EXPECT_TRUE(loaded.HasKey("empty"));
    EXPECT_FALSE(loaded.HasKey("gone"));
    EXPECT_FALSE(loaded.IsDirty());

    // Types are kept: reading a value as another type gives the default.
    EXPECT_EQ(loaded.GetFloat("rateme", -1.0f), -1.0f);
    EXPECT_EQ(loaded.GetInt("volume", -1), -1);
    EXPECT_EQ(loaded.GetString("rateme", "none"), "none");
    EXPECT_EQ(loaded.GetInt("missing", 7), 7);

    // The documented file format, which other versions of the app read.
    const auto document = nlohmann::json::parse(ReadBytes(file_));
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["values"]["rateme"], nlohmann::json({{"int", 1}}));
    EXPECT_TRUE(document["values"]["volume"]["float"].is_number_float());
    EXPECT_EQ(document["values"]["player"], nlohmann::json({{"string", text}}));
}

TEST_F(PreferencesStoreTest, SetReplacesTheTypeAndSaveWritesOnlyWhenChanged) {
    PreferencesStore store(folder_);
    store.SetString("shown", "two");
    store.SetInt("shown", 2);
    EXPECT_EQ(store.GetString("shown", "x"), "x");
    EXPECT_EQ(store.GetInt("shown"), 2);
    ASSERT_TRUE(store.Save());

    WriteBytes(file_, "changed behind the store's back");
    EXPECT_TRUE(store.Save());  // nothing changed in memory: nothing written
    EXPECT_EQ(ReadBytes(file_), "changed behind the store's back");
}

TEST_F(PreferencesStoreTest, ValuesTheFileCannotHoldAreRefused) {
    log::Capture capture;
    PreferencesStore store(folder_);
    store.SetFloat("nan", std::nanf(""));
    store.SetFloat("infinity", std::numeric_limits<float>::infinity());
    store.SetString("bad text", "\xff\xfe");
    store.SetInt("\xc3", 1);  // a truncated UTF-8 sequence as the key
    EXPECT_FALSE(store.HasKey("nan"));
    EXPECT_FALSE(store.HasKey("infinity"));
    EXPECT_FALSE(store.HasKey("bad text"));
    EXPECT_FALSE(store.HasKey("\xc3"));
    EXPECT_EQ(capture.Lines().size(), 4u);
    EXPECT_TRUE(capture.Contains("UTF-8"));
    EXPECT_TRUE(capture.Contains("finite"));

    store.SetInt("ok", 1);
    EXPECT_TRUE(store.Save());
}

TEST_F(PreferencesStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // part of the log line
    };
    const std::vector<Case> cases = {
        {"empty file (torn write)", "", "invalid JSON"},
        {"truncated JSON", R"({"version":1,"values":{"rateme":{"int":)", "invalid JSON"},
        {"not an object", "[1,2,3]", "top level"},
        {"another version", R"({"version":2,"values":{}})", "\"version\""},
        {"no values", R"({"version":1})", "\"values\""},
        {"unknown member", R"({"version":1,"values":{},"extra":0})", "extra"},
        {"untagged value", R"({"version":1,"values":{"rateme":1}})", "rateme"},
        {"two tags", R"({"version":1,"values":{"rateme":{"int":1,"float":1.0}}})", "rateme"},
        {"unknown tag", R"({"version":1,"values":{"rateme":{"bool":true}}})", "bool"},
        {"float tagged int", R"({"version":1,"values":{"rateme":{"int":1.5}}})", "32-bit integer"},
        {"int out of range", R"({"version":1,"values":{"rateme":{"int":4294967296}}})", "32-bit integer"},
        {"string tagged int", R"({"version":1,"values":{"rateme":{"int":"1"}}})", "32-bit integer"},
        {"float out of range", R"({"version":1,"values":{"volume":{"float":1e300}}})", "finite 32-bit float"},
        {"number tagged string", R"({"version":1,"values":{"player":{"string":3}}})", "a string"},
        {"number too large for JSON", R"({"version":1,"values":{"volume":{"float":7e7777777}}})",
         "invalid JSON"},
        {"nested without end", std::string(100000, '['), "nested deeper"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        WriteBytes(file_, test.bytes);

        log::Capture capture;
        PreferencesStore store;
        EXPECT_FALSE(store.Open(folder_));
        EXPECT_FALSE(store.HasKey("rateme"));

        // Exactly one line, naming the file, the reason and where it went.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_TRUE(capture.Contains(file_.string()));
        EXPECT_TRUE(capture.Contains(test.reason)) << capture.Lines()[0];
        EXPECT_FALSE(fs::exists(file_));
        const auto names = FileNames(folder_);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("preferences.json.corrupt-", 0), 0u) << names[0];
        EXPECT_TRUE(capture.Contains(names[0]));
        EXPECT_EQ(ReadBytes(folder_ / names[0]), test.bytes);

        // The next save writes a fresh file beside the kept-aside one.
        store.SetInt("rateme", 1);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(PreferencesStore(folder_).GetInt("rateme"), 1);
        EXPECT_EQ(ReadBytes(folder_ / names[0]), test.bytes);
    }
}

TEST_F(PreferencesStoreTest, AnUnreadableFileIsKeptAsideToo) {
    fs::create_directory(file_);  // a folder where the file should be
    log::Capture capture;
    PreferencesStore store;
    EXPECT_FALSE(store.Open(folder_));
    EXPECT_TRUE(capture.Contains("not a regular file"));
    store.SetInt("rateme", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(fs::is_regular_file(file_));
}

// Opened read-only, the store reads a good file and leaves a bad one where it is; a change is kept
// for the run and never written, not even where the folder would let it be. Save says nothing:
// the one who opened it so has said it.
TEST_F(PreferencesStoreTest, AReadOnlyStoreReadsTheFileAndNeverWritesTheFolder) {
    const std::string good = R"({"version":1,"values":{"rateme":{"int":3}}})";
    const std::string bad = R"({"version":1,"values":{"rateme":)";
    for (const std::string& bytes : {good, bad}) {
        SCOPED_TRACE(bytes);
        WriteBytes(file_, bytes);
        log::Capture capture;
        PreferencesStore store;
        EXPECT_EQ(store.Open(folder_, PreferencesStore::Access::ReadOnly), bytes == good);
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_EQ(store.GetInt("rateme"), bytes == good ? 3 : 0);
        EXPECT_TRUE(store.Save()) << "nothing changed, nothing lost";
        store.SetInt("rateme", 4);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("rateme"), 4);
        EXPECT_EQ(FileNames(folder_), std::vector<std::string>{"preferences.json"});
        EXPECT_EQ(ReadBytes(file_), bytes);
        if (bytes == good) {
            EXPECT_TRUE(capture.Lines().empty());
        } else {
            ASSERT_EQ(capture.Lines().size(), 1u);
            EXPECT_TRUE(capture.Contains(file_.string() + "' is unusable (")) << capture.Lines()[0];
            EXPECT_TRUE(capture.Contains("the file stays as it is")) << capture.Lines()[0];
        }
    }
}

TEST_F(PreferencesStoreTest, KeptAsideFilesAreNeverOverwritten) {
    log::Capture capture;
    // Within one second both get the same timestamp; the second must not replace the first.
    for (const char* bytes : {"first bad file", "second bad file", "third bad file"}) {
        WriteBytes(file_, bytes);
        PreferencesStore store;
        EXPECT_FALSE(store.Open(folder_));
    }
    std::vector<std::string> kept;
    for (const auto& name : FileNames(folder_))
        kept.push_back(ReadBytes(folder_ / name));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file", "third bad file"}));
}

// Whatever a killed save or anything else left at the temporary's name, the next save goes
// through, and nothing the leftover leads to is changed or lost.
TEST_F(PreferencesStoreTest, SaveGetsPastAnyLeftoverTemporary) {
    const fs::path outside = MakeTemporaryFolder(fs::temp_directory_path());
    ASSERT_FALSE(outside.empty());
    const fs::path other = outside / "other file";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> leave;
        std::vector<std::string> left;  // names beside preferences.json afterwards, by prefix
    };
    const std::vector<Case> cases = {
        {"a file left by a killed save", [](const fs::path& tmp) { WriteBytes(tmp, "half a save"); }, {}},
        {"a link to another file", [&](const fs::path& tmp) { fs::create_symlink(other, tmp); }, {}},
        {"a link to nowhere", [&](const fs::path& tmp) { fs::create_symlink(outside / "none", tmp); }, {}},
        {"a second name of another file", [&](const fs::path& tmp) { fs::create_hard_link(other, tmp); }, {}},
        {"a fifo", [](const fs::path& tmp) { ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0); }, {}},
        {"a folder with a file in it",
         [](const fs::path& tmp) {
             fs::create_directory(tmp);
             WriteBytes(tmp / "keep me", "kept");
         },
         {"preferences.json.tmp.blocking-"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        WriteBytes(other, "not ours");
        test.leave(AtomicWriteTemporaryPath(file_));
        for (int save = 1; save <= 2; ++save) {
            PreferencesStore store(folder_);
            store.SetInt("shown", save);
            ASSERT_TRUE(store.Save());
            EXPECT_EQ(PreferencesStore(folder_).GetInt("shown"), save);
        }
        std::vector<std::string> names = FileNames(folder_);
        ASSERT_EQ(names.size(), test.left.size() + 1);
        EXPECT_EQ(names[0], "preferences.json");
        for (std::size_t i = 0; i < test.left.size(); ++i) {
            EXPECT_EQ(names[i + 1].rfind(test.left[i], 0), 0u) << names[i + 1];
            EXPECT_EQ(ReadBytes(folder_ / names[i + 1] / "keep me"), "kept");
        }
        EXPECT_EQ(ReadBytes(other), "not ours");
        EXPECT_EQ(FileNames(outside), std::vector<std::string>{"other file"});
    }
    fs::remove_all(outside);
}

// A preferences file that is a symbolic link (into a synced folder, say) is read and written
// through: the file it names gets the new contents and the link stays a link.
TEST_F(PreferencesStoreTest, APreferencesFileThatIsALinkIsWrittenThrough) {
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directories(elsewhere / "deeper");
    const fs::path real = elsewhere / "deeper" / "real.json";
    struct Case {
        const char* name;
        std::function<void()> link;
    };
    const std::vector<Case> cases = {
        {"absolute link", [&] { fs::create_symlink(real, file_); }},
        {"relative link", [&] { fs::create_symlink("elsewhere/deeper/real.json", file_); }},
        {"a link to a link",
         [&] {
             fs::create_symlink("deeper/real.json", elsewhere / "hop");
             fs::create_symlink(elsewhere / "hop", file_);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove(file_);
        fs::remove(elsewhere / "hop");
        {
            PreferencesStore first(elsewhere / "deeper");
            first.SetInt("shown", 1);
            first.SetString("kept", "yes");
            ASSERT_TRUE(first.Save());
            fs::rename(elsewhere / "deeper" / PreferencesStore::kFileName, real);
        }
        test.link();

        PreferencesStore store;
        ASSERT_TRUE(store.Open(folder_));
        EXPECT_EQ(store.GetString("kept"), "yes");
        store.SetInt("shown", 2);
        ASSERT_TRUE(store.Save());

        EXPECT_TRUE(fs::is_symlink(file_));
        EXPECT_EQ(PreferencesStore(folder_).GetInt("shown"), 2);
        EXPECT_EQ(nlohmann::json::parse(ReadBytes(real))["values"]["shown"], nlohmann::json({{"int", 2}}));
        EXPECT_FALSE(fs::exists(AtomicWriteTemporaryPath(real)));
        EXPECT_FALSE(fs::exists(AtomicWriteTemporaryPath(file_)));
    }

    // A loop of links made behind the store's back cannot be written through: the save fails,
    // says why, and changes nothing.
    fs::remove(file_);
    PreferencesStore store(folder_);
    fs::create_symlink(folder_ / "loop", file_);
    fs::create_symlink(file_, folder_ / "loop");
    log::Capture capture;
    store.SetInt("shown", 3);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(capture.Contains("symbolic links")) << capture.Lines().at(0);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(PreferencesStoreTest, SaveCreatesAMissingDataFolderAndFailsWhenNotOpened) {
    const fs::path nested = folder_ / "not" / "yet";
    PreferencesStore store(nested);
    store.SetInt("shown", 2);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferencesStore(nested).GetInt("shown"), 2);

    log::Capture capture;
    PreferencesStore unopened;
    unopened.SetInt("shown", 2);
    EXPECT_FALSE(unopened.Save());
    EXPECT_TRUE(capture.Contains("not opened"));
}

// A save killed at any moment leaves the old file or the new one, whole. A child process saves
// two alternating contents of a few KB as fast as it can and reports when its first save is done;
// the parent kills it at a random moment after that and checks the file after each kill. A kill
// that leaves the temporary behind landed inside a save, between making the temporary and renaming
// it over the file: some must, or the test shows nothing. The folder is on disk on purpose: the
// sync of the temporary makes that stretch a large part of each save (in a folder in memory it is
// a few percent, and a run could pass without a single kill inside a save).
TEST_F(PreferencesStoreTest, KillDuringSaveLeavesTheOldOrTheNewFileWhole) {
    // A few long values rather than many short ones: the child's time goes to writing the file
    // rather than to building it, so more kills land inside the writes.
    auto fill = [](PreferencesStore& store, int which) {
        for (int i = 0; i < 4; ++i)
            store.SetString(fmt::format("text{}", i), std::string(1500, "ab"[which]));
        store.SetInt("count", 1000 + which);
        store.SetFloat("volume", 0.25f + static_cast<float>(which) * 0.5f);
    };
    std::string contents[2];
    std::chrono::steady_clock::duration roundTime{};
    for (int which : {1, 0, 1, 0}) {
        const auto start = std::chrono::steady_clock::now();
        PreferencesStore store(folder_);
        fill(store, which);
        ASSERT_TRUE(store.Save());
        roundTime = std::chrono::steady_clock::now() - start;  // the last, with a warm cache
        contents[which] = ReadBytes(file_);
        // Each content loads back whole, so a file equal to one of them parses.
        PreferencesStore reloaded;
        ASSERT_TRUE(reloaded.Open(folder_));
        ASSERT_EQ(reloaded.GetInt("count"), 1000 + which);
    }
    ASSERT_GT(contents[0].size(), 4000u);
    ASSERT_EQ(contents[0].size(), contents[1].size());  // so a torn write cannot hide in a size check

    // Kill anywhere within the next few rounds of the child's loop.
    const auto windowUs = std::chrono::duration_cast<std::chrono::microseconds>(roundTime * 3).count();
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", static_cast<int>(seed & 0x7fffffff));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delayUs(0, std::max(windowUs, 100L));
    int temporaryLeft = 0;
    constexpr int kKills = 100;
    for (int kill = 0; kill < kKills; ++kill) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Child: no gtest machinery, no exit handlers; it only ever ends by the kill. Both
            // contents are built once, so the child's time goes to saving them.
            PreferencesStore stores[2] = {PreferencesStore(folder_), PreferencesStore(folder_)};
            fill(stores[0], 0);
            fill(stores[1], 1);
            for (int round = kill % 2;; round ^= 1) {
                stores[round].SetInt("count", 1000 + round);  // unchanged, but to be saved again
                if (!stores[round].Save()) ::_exit(3);
                if (saved[1] >= 0) {
                    if (::write(saved[1], "s", 1) != 1) ::_exit(2);
                    ::close(saved[1]);
                    saved[1] = -1;
                }
            }
        }
        ::close(saved[1]);
        char report = 0;
        ASSERT_EQ(::read(saved[0], &report, 1), 1) << "the child's first save failed";
        ::close(saved[0]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended with status " << status;

        const std::string now = ReadBytes(file_);
        ASSERT_TRUE(now == contents[0] || now == contents[1])
            << "after kill " << kill << " the file holds " << now.size() << " bytes:\n"
            << now;
        if (fs::exists(AtomicWriteTemporaryPath(file_))) ++temporaryLeft;
    }
    EXPECT_GT(temporaryLeft, 0) << "no kill landed inside a save";
    RecordProperty("kills_inside_a_save", temporaryLeft);

    // At most the one temporary was ever left, and the next save takes it away.
    for (const auto& name : FileNames(folder_)) {
        EXPECT_TRUE(name == "preferences.json" || name == "preferences.json.tmp") << name;
    }
    PreferencesStore store(folder_);
    store.SetInt("after", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FileNames(folder_), std::vector<std::string>{"preferences.json"});
}

}  // namespace
}  // namespace platform
