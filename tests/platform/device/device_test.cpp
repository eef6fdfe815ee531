/*
 * Exercises the Device object and the free functions around it: parsing language codes, choosing
 * the language from locale variables, opening URLs through a helper program, and finding and
 * preparing the data folder. GetDevice returns one shared object that Configure fills from a
 * DeviceSetup, so the fixture calls ResetDevice before and after each of its tests. Tests that
 * depend on environment variables change the real process environment through ScopedVariable,
 * which undoes the change when it goes out of scope. URLs are opened for real only against small
 * scripts placed on PATH, and the tests then reap those child processes before they end.
 */
#include "platform/device/device.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using L = SystemLanguage;

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedVariable {
  public:
    // A null `value` removes the variable for the scope, which is not the same as setting it to an
    // empty string.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old text is copied at once, because the pointer from getenv may no longer be valid
        // after setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Runs on an early return from a failed ASSERT as well. Objects in one scope are destroyed in
    // reverse order, so nested changes to one variable unwind correctly.
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object. The callers pass string
    // literals.
    const char* name_;
    // Empty means that the variable was not set at all, so the destructor removes it instead of
    // leaving an empty value behind.
    std::optional<std::string> old_;
};

// Leaving `language` out keeps it unset in the setup, and Configure then takes the language from
// the environment.
DeviceSetup MakeSetup(bool headless, bool offline = false, std::optional<L> language = std::nullopt) {
    DeviceSetup setup;
    setup.headless = headless;
    setup.offline = offline;
    setup.language = language;
    return setup;
}

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetDevice();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // `pattern` holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "gw-device-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        ResetDevice();
        fs::remove_all(folder_);
    }

    // No child process of this test program is left, running or unreaped.
    static bool NoChildren() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

    fs::path folder_;
};

TEST(SystemLanguageTest, CodesParseToTheirLanguage) {
    struct Case {
        const char* code;
        std::optional<L> expected;
    };
    // An encoding after a dot and a modifier after @ are accepted and do not change the language.
    // For zh a script decides first, then the region: CN and SG give Simplified, TW, HK and MO
    // give Traditional, and another region such as US gives plain Chinese. Two-letter codes may be
    // in capitals, as EN shows, but the special name C must be: "c" is refused as a one-letter
    // code.
    const Case cases[] = {
        {"fr", L::French},
        {"de", L::German},
        {"EN", L::English},
        {"pt-BR", L::Portuguese},
        {"fr_FR.UTF-8", L::French},
        {"de_DE.ISO-8859-15@euro", L::German},
        {"nb_NO", L::Norwegian},
        {"nn", L::Norwegian},
        {"sr_RS@latin", L::SerboCroatian},
        {"hr", L::SerboCroatian},
        {"iw_IL", L::Hebrew},
        {"af", L::Afrikaans},
        {"eu_ES", L::Basque},
        {"fo", L::Faroese},
        {"vi_VN", L::Vietnamese},
        {"C", L::English},
        {"POSIX", L::English},
        {"C.UTF-8", L::English},
        {"zh", L::Chinese},
        {"zh-Hans", L::ChineseSimplified},
        {"zh-Hant", L::ChineseTraditional},
        {"zh_CN", L::ChineseSimplified},
        {"zh-CN", L::ChineseSimplified},
        {"zh_SG.UTF-8", L::ChineseSimplified},
        {"zh_TW", L::ChineseTraditional},
        {"zh-HK", L::ChineseTraditional},
        {"zh_MO", L::ChineseTraditional},
        {"zh-Hant-CN", L::ChineseTraditional},  // the script outranks the region
        {"zh-Hans-HK", L::ChineseSimplified},
        {"zh_US", L::Chinese},
        // Refused: malformed, or a language outside the enumeration.
        {"", std::nullopt},
        {"x", std::nullopt},
        {"fra", std::nullopt},
        {"xx", std::nullopt},
        {"sw_KE", std::nullopt},
        {"fr_", std::nullopt},
        {"fr__FR", std::nullopt},
        {"fr FR", std::nullopt},
        {" fr", std::nullopt},
        {"fr_FR.", std::nullopt},
        {"fr@", std::nullopt},
        {"fr-toolongsubtag", std::nullopt},
        {"c", std::nullopt},
        {"français", std::nullopt},
    };
    for (const Case& test : cases) {
        // The quotes in the failure message make the empty code and the one with a leading space
        // visible.
        EXPECT_EQ(ParseLanguageCode(test.code), test.expected) << '"' << test.code << '"';
    }
}

TEST(SystemLanguageTest, NumbersAndNamesAreTheFixedOnes) {
    EXPECT_EQ(static_cast<int>(L::Chinese), 6);
    EXPECT_EQ(static_cast<int>(L::English), 10);
    EXPECT_EQ(static_cast<int>(L::SerboCroatian), 31);
    EXPECT_EQ(static_cast<int>(L::ChineseSimplified), 40);
    EXPECT_EQ(static_cast<int>(L::ChineseTraditional), 41);
    EXPECT_EQ(static_cast<int>(L::Unknown), 42);
    EXPECT_EQ(SystemLanguageName(L::Afrikaans), "Afrikaans");
    EXPECT_EQ(SystemLanguageName(L::Vietnamese), "Vietnamese");
    EXPECT_EQ(SystemLanguageName(L::Unknown), "Unknown");
    EXPECT_EQ(SystemLanguageFromValue(14), L::French);
    // 43 is one past Unknown and -1 is below the range. Both must give no value instead of being
    // cast to an enumerator that does not exist.
    EXPECT_EQ(SystemLanguageFromValue(43), std::nullopt);
    EXPECT_EQ(SystemLanguageFromValue(-1), std::nullopt);
}

TEST(SystemLanguageTest, EnvironmentMapsInPriorityOrder) {
    struct Case {
        // Filled by position in the order given here, so swapping two strings in a row changes
        // which variable is tested.
        LocaleEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        L expected;
    };
    // The first variable that is not empty decides, with one exception. LANGUAGE is a list:
    // "xx:sw:ko" passes over two unknown entries to reach Korean, and if no entry is known the
    // search moves on, so "xx" falls through to pl_PL. The other variables have no such fallback:
    // sw_KE in LC_ALL gives Unknown even though LANG names French.
    const Case cases[] = {
        {{"", "", "", "fr_FR.UTF-8"}, L::French},
        {{"", "", "de_DE.UTF-8", "fr_FR.UTF-8"}, L::German},
        {{"", "it_IT", "de_DE", "fr_FR"}, L::Italian},
        {{"ja", "it_IT", "de_DE", "fr_FR"}, L::Japanese},
        {{"zh_TW:en", "", "", "en_US.UTF-8"}, L::ChineseTraditional},
        {{"xx:sw:ko", "", "", "en_US"}, L::Korean},  // unrecognised LANGUAGE entries are skipped
        {{"xx", "", "", "pl_PL"}, L::Polish},
        {{"::", "", "", "zh_CN.GB2312"}, L::ChineseSimplified},
        {{"", "C", "", "fr_FR"}, L::English},
        {{"", "", "", "POSIX"}, L::English},
        {{"", "sw_KE", "", "fr_FR"}, L::Unknown},  // the variable in force names no known language
        {{"", "", "", ""}, L::Unknown},
    };
    for (const Case& test : cases) {
        const auto& e = test.environment;
        EXPECT_EQ(LanguageFromEnvironment(e), test.expected)
            << "LANGUAGE=" << e.language << " LC_ALL=" << e.lcAll << " LC_MESSAGES=" << e.lcMessages
            << " LANG=" << e.lang;
    }
}

TEST_F(DeviceTest, ConfigureTakesTheLanguageFromLangOverTheEnvironment) {
    // Only LANG is set, the lowest in priority, so German is what remains when nothing else
    // speaks.
    const LocaleEnvironment german{"", "", "", "de_DE.UTF-8"};
    Device& device = GetDevice();
    device.Configure(DeviceSetup{}, german);
    EXPECT_EQ(device.GetSystemLanguage(), L::German);

    // The environment passed in is the same as before, so the changed result shows that a language
    // in the setup wins.
    device.Configure(MakeSetup(false, false, ParseLanguageCode("zh-Hant")), german);
    EXPECT_EQ(device.GetSystemLanguage(), L::ChineseTraditional);

    // The process environment is the default source.
    ScopedVariable language("LANGUAGE", nullptr);
    // LANGUAGE and LC_ALL both outrank LC_MESSAGES, so they must be absent, or the settings of the
    // machine running the test would decide the result.
    ScopedVariable all("LC_ALL", nullptr);
    ScopedVariable messages("LC_MESSAGES", "nl_NL.UTF-8");
    device.Configure(DeviceSetup{});
    EXPECT_EQ(device.GetSystemLanguage(), L::Dutch);
}

TEST_F(DeviceTest, TheProductNameIsTheOneTheAppGives) {
    Device& device = GetDevice();
    EXPECT_EQ(device.ProductName(), "");
    DeviceSetup setup;
    setup.productName = "Some Product";
    device.Configure(setup);
    EXPECT_EQ(device.ProductName(), "Some Product");
    ResetDevice();
    EXPECT_EQ(device.ProductName(), "");
}

TEST_F(DeviceTest, OfflineMakesTheInternetUnreachable) {
    Device& device = GetDevice();
    device.Configure(DeviceSetup{});
    EXPECT_TRUE(device.IsInternetReachable());
    EXPECT_EQ(device.GetInternetReachability(), InternetReachability::ViaLocalNetwork);
    // The second argument is `offline`. Configuring again replaces the earlier answer without a
    // reset in between.
    device.Configure(MakeSetup(false, true));
    EXPECT_FALSE(device.IsInternetReachable());
    EXPECT_EQ(device.GetInternetReachability(), InternetReachability::NotReachable);
}

TEST_F(DeviceTest, HeadlessOpenUrlLogsAndRecordsWithoutStartingAnything) {
    Device& device = GetDevice();
    device.Configure(MakeSetup(true));
    log::Capture capture;
    EXPECT_TRUE(device.OpenUrl("mailto:help@example.org?subject=Bug%20Product"));
    EXPECT_TRUE(device.OpenUrl("https://example.org/app"));
    EXPECT_TRUE(capture.Contains("Open URL: mailto:help@example.org?subject=Bug%20Product"));
    ASSERT_EQ(device.OpenedUrls().size(), 2u);
    EXPECT_EQ(device.OpenedUrls()[1], "https://example.org/app");
    // waitpid fails with ECHILD only if the process has no children. A running child would make it
    // return 0, and a finished one its process id.
    EXPECT_TRUE(NoChildren());
}

TEST_F(DeviceTest, BadUrlsAreRefused) {
    Device& device = GetDevice();
    device.Configure(MakeSetup(true));
    for (std::string url :
         {std::string(), std::string("-a"), std::string("--help"), std::string("https://example.org/\nrm"),
          std::string("http://a\tb"), std::string("http://a\x7f"), std::string("http://a\0b", 10)}) {
        // A new capture for each URL, so that the single line expected below belongs to this URL.
        log::Capture capture;
        EXPECT_FALSE(device.OpenUrl(url)) << url;
        EXPECT_TRUE(capture.Contains("Open URL refused")) << url;
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].find('\n'), std::string::npos);  // shown escaped, on one line
    }
    EXPECT_TRUE(device.OpenedUrls().empty());
}

// The desktop's opener is the edge this machine lacks: a stand-in script on PATH records the
// arguments it was started with.
TEST_F(DeviceTest, OpenUrlStartsTheOpenerWithoutAShellAndReapsIt) {
    // The script creates this file, so its appearance is the sign that the opener has run.
    const fs::path record = folder_ / "arguments";
    const fs::path opener = folder_ / Device::kUrlOpener;
    {
        // The inner block closes the script before it is started. Its text might otherwise still
        // be in the buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(opener);
        // Writes each argument on its own line to a .part file and then renames it, so the wait
        // below cannot find a half-written record. mv is given by its full path because PATH will
        // hold nothing but the test folder.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
               << ".part'\n/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    ScopedVariable path("PATH", folder_.c_str());

    Device& device = GetDevice();
    device.Configure(DeviceSetup{});
    // The space, semicolon, dollar sign, backquotes and bar would each mean something to a shell,
    // so a URL that arrives unchanged shows that none was involved.
    const std::string url = "https://example.org/a b?x=1;$(touch pwned)&y=`id`|z";
    log::Capture capture;
    ASSERT_TRUE(device.OpenUrl(url));
    EXPECT_TRUE(capture.Contains("Open URL: "));
    ASSERT_EQ(device.OpenedUrls().size(), 1u);

    // One deadline serves both waiting loops, so the test gives up about ten seconds after this
    // point whichever step hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(record);
    std::stringstream arguments;
    arguments << in.rdbuf();
    // An argument split at the space would give two lines here, and expansion by a shell would
    // change the text.
    EXPECT_EQ(arguments.str(), url + "\n");  // one argument, exactly the URL
    EXPECT_FALSE(fs::exists(folder_ / "pwned"));

    // The opener exits on its own; a later call collects it, without ever waiting.
    while (!NoChildren() && std::chrono::steady_clock::now() < deadline) {
        // Called repeatedly because a call that does not wait may come before the script has
        // exited. The pause keeps the loop from spinning.
        device.ReapFinishedOpeners();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(NoChildren());
}

TEST_F(DeviceTest, OpenUrlFailsClearlyWhenThereIsNoOpener) {
    // The variable has to stay set while OpenUrl runs, since that is when the opener is looked up.
    ScopedVariable path("PATH", folder_.c_str());  // an empty folder
    Device& device = GetDevice();
    device.Configure(DeviceSetup{});
    log::Capture capture;
    EXPECT_FALSE(device.OpenUrl("https://example.org"));
    EXPECT_TRUE(capture.Contains("could not start xdg-open"));
}

// Whoever listens learns of every URL the opener did not open, once, whether it could not start,
// failed or was killed; one that opened is not reported.
TEST_F(DeviceTest, AnUnopenedUrlIsReportedOnceWithTheReasonLogged) {
    // The rows cover the ways a start can end. In `kill -9 $$` the shell kills itself, so the log
    // must speak of a signal and not of an exit status.
    const struct {
        const char* script;  // nullptr: no opener on PATH
        const char* logged;  // empty: nothing reported
    } cases[] = {
        {nullptr, "could not start xdg-open"},
        {"exit 3", "xdg-open failed (exit status 3)"},
        {"kill -9 $$", "xdg-open failed (signal 9)"},
        {"exit 0", ""},
    };
    ScopedVariable path("PATH", folder_.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script != nullptr ? c.script : "no opener");
        const fs::path opener = folder_ / Device::kUrlOpener;
        // Removes the script of the case before, and does nothing if there was none, so a row with
        // a null script always finds PATH empty.
        fs::remove(opener);
        if (c.script != nullptr) {
            // The stream is a temporary and closes with the statement, so the script is complete
            // and no longer open when it is started.
            std::ofstream(opener) << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(opener, fs::perms::owner_all);
        }
        ResetDevice();
        Device& device = GetDevice();
        device.Configure(DeviceSetup{});
        std::vector<std::string> reported;
        // The listener and `reported` belong to this pass of the loop and must stay alive while
        // openers are reaped below, because a failure found there is reported through them.
        const auto listener = [&reported](std::string_view url) { reported.emplace_back(url); };
        device.urlNotOpened.Add(Delegate<void(std::string_view)>::From(listener));
        log::Capture capture;
        // The result is not checked here because it differs between rows: a missing opener is
        // known at once, while a failing one has already been started.
        device.OpenUrl("https://example.org/page");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (device.OpenerRunning() && std::chrono::steady_clock::now() < deadline) {
            device.ReapFinishedOpeners();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more call after the opener has ended. The comparison with a single entry below would
        // fail if it reported the URL a second time.
        device.ReapFinishedOpeners();
        if (*c.logged == '\0') {
            EXPECT_TRUE(reported.empty());
        } else {
            EXPECT_EQ(reported, std::vector<std::string>{"https://example.org/page"});
            EXPECT_TRUE(capture.Contains(c.logged));
        }
    }
    EXPECT_TRUE(NoChildren());
}

// Requests are a record of what the program asked for and not part of the setup, so Configure
// leaves them alone and ResetDevice clears them.
TEST_F(DeviceTest, QuitAndVibrationRequestsAreKeptUntilReset) {
    Device& device = GetDevice();
    device.Configure(MakeSetup(true));
    EXPECT_FALSE(device.QuitRequested());
    device.Vibrate();
    device.Vibrate();
    device.RequestQuit();
    ASSERT_TRUE(device.OpenUrl("https://example.org"));
    device.Configure(MakeSetup(true));  // reconfiguring keeps requests
    EXPECT_TRUE(device.QuitRequested());
    // Counts calls, so two in a row are not merged into one.
    EXPECT_EQ(device.VibrationRequests(), 2u);

    ResetDevice();
    EXPECT_FALSE(device.QuitRequested());
    EXPECT_EQ(device.VibrationRequests(), 0u);
    EXPECT_TRUE(device.OpenedUrls().empty());
    // The reset also drops the setup: the device was configured headless and is back to the
    // default.
    EXPECT_FALSE(device.IsHeadless());
}

TEST_F(DeviceTest, DefaultDataDirectoryIsTheNamedFolderInTheUserDataHome) {
    const fs::path home = folder_ / "home";
    ScopedVariable homeVariable("HOME", home.c_str());
    std::string problem;
    {
        // An absolute XDG_DATA_HOME is used as it stands, with the product folder directly below
        // it. HOME is set too, which shows which of the two wins.
        const fs::path xdg = folder_ / "xdg";
        ScopedVariable xdgVariable("XDG_DATA_HOME", xdg.c_str());
        EXPECT_EQ(DefaultDataDirectory("some-product", problem), xdg / "some-product");
    }
    // The cast gives the list elements one common type, without which the loop would not compile.
    // Null stands for an unset variable; an empty or relative value is ignored in the same way,
    // and the folder under HOME is used.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedVariable xdgVariable("XDG_DATA_HOME", unusable);
        EXPECT_EQ(DefaultDataDirectory("some-product", problem), home / ".local" / "share" / "some-product");
    }
    EXPECT_FALSE(fs::exists(home)) << "naming the folder creates nothing";

    // As a last path component these would name the data home itself, its parent or a folder
    // deeper down, not one folder directly inside it.
    for (const char* name : {"", ".", "..", "a/b"}) {
        // Cleared so that a message left by the name before cannot satisfy the check below.
        problem.clear();
        EXPECT_EQ(DefaultDataDirectory(name, problem), std::nullopt) << name;
        EXPECT_NE(problem.find("is not a folder name"), std::string::npos) << problem;
    }
}

TEST_F(DeviceTest, PrepareDataDirectoryMakesTheFolderOrSaysWhyItCannotBeUsed) {
    // The unnamed stream creates an empty file and closes it at once.
    std::ofstream(folder_ / "a file");
    fs::create_directory(folder_ / "existing");
    fs::create_directory_symlink(folder_ / "existing", folder_ / "link to a folder");
    struct Case {
        fs::path folder;
        const char* problem;  // empty: usable
    };
    // "new/nested" needs two levels created, and the link is accepted because it leads to a
    // folder. Below "a file" nothing can be created, since its parent is not a folder. /proc
    // exists, but ordinary files cannot be made there, so it tests whether writing works and not
    // merely whether the folder is present.
    const Case cases[] = {
        {folder_ / "new" / "nested", ""},
        {folder_ / "existing", ""},
        {folder_ / "link to a folder", ""},
        {folder_ / "a file", "something other than a folder is in its place"},
        {folder_ / "a file" / "below", "it cannot be created: "},
        {"/proc", "files cannot be made in it: "},  // even for root
        {"", "no folder was named"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.folder.string());
        std::string problem;
        const bool usable = PrepareDataDirectory(test.folder, problem);
        EXPECT_EQ(usable, *test.problem == '\0') << problem;
        // rfind with position 0 tests whether the text starts with the expected words, leaving the
        // system's own reason after the colon open. An empty expectation matches any text, so for
        // usable folders it is the result compared above that counts.
        EXPECT_EQ(problem.rfind(test.problem, 0), 0u) << problem;
        if (usable) {
            EXPECT_TRUE(fs::is_directory(test.folder));
            // Two rows lead to the same "existing" folder, one of them through the link, so a file
            // left behind by the first would also show in the second.
            EXPECT_TRUE(fs::is_empty(test.folder)) << "the check leaves nothing behind";
        }
    }
}

}  // namespace
}  // namespace platform
