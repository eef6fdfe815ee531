/*
 * Checks how the game's command line is read, which text a refusal prints and where, and which
 * exit code it gives. Most tests call the parser in this process: a helper turns a list of strings
 * into an argument array, hands it over with two string streams, and returns the result together
 * with the captured text for comparison. The tests at the end start the executable instead,
 * because some mistakes are found only after parsing, and because exit codes and real output
 * streams can only be seen from outside the process. Expected messages are compared literally, so
 * a change of wording in the program needs the same change in the tables here.
 */
#include "command_line.h"
#include "run_gloamward.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace gloamward::app {
namespace {

// Must stay above `kThisFile`, which is built from it: constants in one source file are
// initialised from top to bottom. The cases also use it as a folder that exists.
const std::string kTestsDir = GLOAMWARD_TESTS_DIR;
// Serves as a path that exists but is not a folder. If this source is renamed or moved, the path
// must follow: a missing `--data-dir` is accepted by the parser, so the case that expects a
// refusal would fail.
const std::string kThisFile = kTestsDir + "/app/command_line_test.cpp";

// What one parse left behind. The texts are copies, so they outlive the streams that collected
// them.
struct Parsed {
    CommandLineResult result;
    std::string out;
    std::string err;
};

// Runs `ParseCommandLine` as `main` would, with a program name in front of `args`. Both streams
// are captured separately, so a test can tell a message sent to the wrong one.
Parsed Parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"gloamward"};
    // `arg` has to be a reference: the array keeps pointers into the caller's strings, and a copy
    // made per step would be gone before the parser reads them.
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    // Ends the array with a null pointer, as the language promises for `main`. The count passed
    // below leaves it out: for `--lang en` the array holds 4 entries and the count is 3.
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    CommandLineResult result = ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data(), out, err);
    return {std::move(result), out.str(), err.str()};
}

// Labels a failing case in the test output. Arguments are joined with single spaces and not
// quoted, so {"--frames", " 3"} shows up with two spaces between its parts.
std::string Joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& arg : args)
        joined += (joined.empty() ? "" : " ") + arg;
    return joined;
}

TEST(CommandLineTest, NoArgumentsGiveTheDefaults) {
    const Parsed parsed = Parse({});
    // An assertion that ends the test, not an expectation that lets it go on, because the next
    // line dereferences the result.
    ASSERT_TRUE(parsed.result.commandLine);
    const CommandLine& options = *parsed.result.commandLine;
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.windowSize, (WindowSize{1280, 720}));
    EXPECT_EQ(options.frames, 0u);
    EXPECT_FALSE(options.seed);
    EXPECT_EQ(options.lang, "");
    EXPECT_EQ(options.dataDir, "");
    EXPECT_EQ(options.scene, "");
    EXPECT_FALSE(options.offline);
    EXPECT_EQ(options.screenshotDir, "");
    EXPECT_EQ(options.screenshotEvery, 0u);
    EXPECT_FALSE(options.autoplay);
    EXPECT_EQ(options.contentDir, "");
    EXPECT_FALSE(options.checkContent);
    EXPECT_EQ(options.inputScript, "");
    EXPECT_EQ(options.recordInput, "");
    EXPECT_EQ(options.eventsFile, "");
    EXPECT_FALSE(options.fullscreen);
    // Joining the two texts checks in one step that neither stream received anything.
    EXPECT_EQ(parsed.out + parsed.err, "");
}

TEST(CommandLineTest, EveryOptionReachesItsField) {
    // Mixes both ways to give a value, `--seed=42` and a separate argument. `--content` must name
    // an existing folder, hence `kTestsDir`, while `--data-dir` may name one that does not exist
    // yet.
    const Parsed parsed = Parse(
        {"--headless",  "--window-size",    "720x1280",        "--frames",           "120",      "--seed=42",
         "--lang",      "zh-Hant",          "--data-dir",      "/no/such/dir",       "--scene",  "Level_01",
         "--offline",   "--screenshot-dir", "shots",           "--screenshot-every", "10",       "--autoplay",
         "--content",   kTestsDir,          "--check-content", "--record-input",     "taps.txt", "--events",
         "events.jsonl"});
    ASSERT_TRUE(parsed.result.commandLine) << parsed.err;
    const CommandLine& options = *parsed.result.commandLine;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.windowSize, (WindowSize{720, 1280}));
    EXPECT_EQ(options.frames, 120u);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.lang, "zh-Hant");
    EXPECT_EQ(options.dataDir, "/no/such/dir");  // created later by whoever stores data there
    EXPECT_EQ(options.scene, "Level_01");
    EXPECT_TRUE(options.offline);
    EXPECT_EQ(options.screenshotDir, "shots");
    EXPECT_EQ(options.screenshotEvery, 10u);
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.contentDir, kTestsDir);
    EXPECT_TRUE(options.checkContent);
    EXPECT_EQ(options.recordInput, "taps.txt");
    EXPECT_EQ(options.eventsFile, "events.jsonl");
    EXPECT_EQ(parsed.out + parsed.err, "");

    // Parsed on its own because `--input-script` is refused beside `--autoplay`, which the long
    // command line above already contains.
    const Parsed script = Parse({"--input-script", "recorded.txt"});
    ASSERT_TRUE(script.result.commandLine) << script.err;
    EXPECT_EQ(script.result.commandLine->inputScript, "recorded.txt");
}

// Either option sets the start; --window is not taken for a short --window-size.
TEST(CommandLineTest, FullscreenOrWindowSetsTheStart) {
    struct Case {
        std::vector<std::string> args;
        bool fullscreen;
    };
    // The temporary vector lives until the loop ends, so `test` stays valid. The last case shows
    // that repeating `--fullscreen` is allowed, whereas a repeated `--frames` is refused.
    for (const Case& test : std::vector<Case>{{{"--fullscreen"}, true},
                                              {{"--window"}, false},
                                              {{"--window", "--window-size", "640x480"}, false},
                                              {{"--fullscreen", "--fullscreen"}, true}}) {
        SCOPED_TRACE(Joined(test.args));
        const Parsed parsed = Parse(test.args);
        ASSERT_TRUE(parsed.result.commandLine) << parsed.err;
        EXPECT_EQ(parsed.result.commandLine->fullscreen, test.fullscreen);
    }
}

TEST(CommandLineTest, NumbersAreDecimalAndReachTheirLimits) {
    // "010" must give 10, not the 8 of an octal reading. 4294967295 is the largest 32-bit value
    // and is still accepted; one more is refused in the table of bad command lines.
    const Parsed parsed = Parse(
        {"--frames", "010", "--seed", "4294967295", "--screenshot-dir", "s", "--screenshot-every", "1"});
    ASSERT_TRUE(parsed.result.commandLine) << parsed.err;
    EXPECT_EQ(parsed.result.commandLine->frames, 10u);
    EXPECT_EQ(parsed.result.commandLine->seed, 4294967295u);
    EXPECT_EQ(parsed.result.commandLine->screenshotEvery, 1u);
}

TEST(CommandLineTest, AcceptsLanguageCodesWithRegionsAndScripts) {
    // Only the form of the code is judged here: two or three letters, optionally followed by a
    // script or a region, which may be digits as in es-419. Whether the game has the language is
    // decided later, in the executable.
    for (const char* code : {"en", "fr", "zh-Hant", "pt-BR", "es-419", "ast"}) {
        const Parsed parsed = Parse({"--lang", code});
        ASSERT_TRUE(parsed.result.commandLine) << parsed.err;
        EXPECT_EQ(parsed.result.commandLine->lang, code);
    }
}

TEST(CommandLineTest, BadCommandLinesPrintOneLineNamingTheCulpritAndExitWithTwo) {
    // `line` leaves out the leading "gloamward: " and the final newline; the comparison below adds
    // both.
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // Some neighbouring cases mark a border. After `--frames`, "-1" is taken as a value and
    // refused as a number, but `--headless` counts as the next option, so the value is missing.
    // "--" ends the options, which makes the `--frames` after it a plain argument.
    // 18446744073709551616 is 2^64, one above the limit. "0x720" is read as width 0, not as
    // hexadecimal. "taps.txt" and "./taps.txt" count as the same file although the spellings
    // differ.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3", "--frames", "1"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"level"}, "unexpected argument 'level'"},
        {{"--", "--frames"}, "unexpected argument '--frames'"},
        {{"--frames", "abc"}, "--frames: 'abc' is not a whole number"},
        {{"--frames", "-1"}, "--frames: '-1' is not a whole number"},
        {{"--frames", "+3"}, "--frames: '+3' is not a whole number"},
        {{"--frames", "1.5"}, "--frames: '1.5' is not a whole number"},
        {{"--frames", "0x10"}, "--frames: '0x10' is not a whole number"},
        {{"--frames", " 3"}, "--frames: ' 3' is not a whole number"},
        {{"--frames", "18446744073709551616"},
         "--frames: '18446744073709551616' is too large (at most 18446744073709551615)"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames="}, "--frames needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--frames", "1", "--frames", "2"}, "--frames is given more than once"},
        {{"--window-size", "1280"}, "--window-size: '1280' is not a size like 1280x720"},
        {{"--window-size", "1280X720"}, "--window-size: '1280X720' is not a size like 1280x720"},
        {{"--window-size", "x720"}, "--window-size: 'x720' is not a size like 1280x720"},
        {{"--window-size", "1280x"}, "--window-size: '1280x' is not a size like 1280x720"},
        {{"--window-size", "1x2x3"}, "--window-size: '1x2x3' is not a size like 1280x720"},
        {{"--window-size", "-1x720"}, "--window-size: '-1x720' is not a size like 1280x720"},
        {{"--window-size", "0x720"}, "--window-size: '0x720' is out of range (each side 1 to 8192)"},
        {{"--window-size", "1280x8193"}, "--window-size: '1280x8193' is out of range (each side 1 to 8192)"},
        {{"--window-size", "99999999999x1"},
         "--window-size: '99999999999x1' is out of range (each side 1 to 8192)"},
        {{"--window-size"}, "--window-size needs a value"},
        {{"--seed", "4294967296"}, "--seed: '4294967296' is too large (at most 4294967295)"},
        {{"--seed", "-7"}, "--seed: '-7' is not a whole number"},
        {{"--lang", "e"}, "--lang: 'e' is not a language code (like en, fr or zh-Hant)"},
        {{"--lang", "english"}, "--lang: 'english' is not a language code (like en, fr or zh-Hant)"},
        {{"--lang", "en_US"}, "--lang: 'en_US' is not a language code (like en, fr or zh-Hant)"},
        {{"--lang", "zh-"}, "--lang: 'zh-' is not a language code (like en, fr or zh-Hant)"},
        {{"--lang", "12"}, "--lang: '12' is not a language code (like en, fr or zh-Hant)"},
        {{"--scene", "../secret"}, "--scene: '../secret' is not a scene name"},
        {{"--scene", "a/b"}, "--scene: 'a/b' is not a scene name"},
        {{"--content", "/no/such/folder"}, "--content: '/no/such/folder' is not a folder"},
        {{"--content", kThisFile}, "--content: '" + kThisFile + "' is not a folder"},
        {{"--data-dir", kThisFile}, "--data-dir: '" + kThisFile + "' is not a folder"},
        {{"--screenshot-dir", kThisFile}, "--screenshot-dir: '" + kThisFile + "' is not a folder"},
        {{"--screenshot-every", "5"}, "--screenshot-every needs --screenshot-dir"},
        {{"--screenshot-dir", "s", "--screenshot-every", "0"},
         "--screenshot-every: '0' is not a positive whole number"},
        {{"--fullscreen", "--window"}, "--fullscreen and --window cannot be used together"},
        {{"--window", "--frames", "1", "--fullscreen"}, "--fullscreen and --window cannot be used together"},
        {{"--fullscreen=0"}, "--fullscreen takes no value"},
        {{"--window=1280x720"}, "--window takes no value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless=true"}, "--headless takes no value"},
        {{"--offline=false"}, "--offline takes no value"},
        {{"--check-content="}, "--check-content takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--frames", "1", "--autoplay=1"}, "--autoplay takes no value"},
        {{"--input-script"}, "--input-script needs a value"},
        {{"--events", kTestsDir}, "--events: '" + kTestsDir + "' is a folder, not a file"},
        {{"--record-input", kTestsDir}, "--record-input: '" + kTestsDir + "' is a folder, not a file"},
        {{"--autoplay", "--input-script", "taps.txt"},
         "--autoplay and --input-script cannot be used together"},
        {{"--input-script", "taps.txt", "--record-input", "./taps.txt"},
         "--input-script and --record-input name the same file 'taps.txt'"},
        {{"--events", "out", "--record-input", "out"},
         "--record-input and --events name the same file 'out'"},
        // What was given is quoted with its control characters escaped and long text cut.
        {{"--bogus\x1b[31m"}, "unknown option '--bogus\\x1b[31m'"},
        {{"--frames", "1\n2"}, "--frames: '1\\n2' is not a whole number"},
        {{"--lang", "e\x1b]0;pwned\x07"},
         "--lang: 'e\\x1b]0;pwned\\x07' is not a language code (like en, fr or zh-Hant)"},
        {{"--scene", "back\\slash\r"}, "--scene: 'back\\\\slash\\r' is not a scene name"},
        {{std::string(300, 'x')}, "unexpected argument '" + std::string(120, 'x') + "'..."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Joined(test.args));
        const Parsed parsed = Parse(test.args);
        // A refusal leaves no command line at all, so a caller cannot go on with half-read
        // options.
        EXPECT_FALSE(parsed.result.commandLine);
        EXPECT_EQ(parsed.result.exitCode, kUsageExitCode);
        // Compares the whole text, so a second message or a missing newline fails as well.
        EXPECT_EQ(parsed.err, "gloamward: " + test.line + "\n");
        EXPECT_EQ(parsed.out, "");
    }
}

TEST(CommandLineTest, HelpListsEveryOptionAndWins) {
    // The last case puts a mistake before `--help`: the help must still win, and the unknown
    // option must not be reported.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--bogus", "--help"}}) {
        SCOPED_TRACE(Joined(args));
        const Parsed parsed = Parse(args);
        EXPECT_FALSE(parsed.result.commandLine);
        // Help also yields no command line, so only the exit code separates it from a refusal.
        EXPECT_EQ(parsed.result.exitCode, 0);
        EXPECT_EQ(parsed.err, "");
        // A new option has to be added to this list by hand, or its absence from the help goes
        // unnoticed.
        for (const char* option :
             {"--headless", "--window-size", "--frames", "--seed", "--lang", "--data-dir", "--scene",
              "--offline", "--screenshot-dir", "--screenshot-every", "--autoplay", "--content",
              "--check-content", "--input-script", "--record-input", "--events", "--fullscreen",
              "--window"}) {
            EXPECT_NE(parsed.out.find(option), std::string::npos) << option;
        }
    }
}

// Mistakes that only the game can tell (no such language, no such scene, a data folder that
// cannot be used) are found before the run logs anything: the usage line is all it prints.
TEST(CommandLineTest, ExecutableRefusesWhatTheGameCannotRunWithOneLineAndExitCodeTwo) {
    // A path below a regular file can never be created, whatever rights the user has, so the
    // system's reason is predictable: "Not a directory".
    const std::string underAFile = kThisFile + "/data";
    // Unlike in the table for the parser, `line` is only the beginning of the message. The "/proc"
    // case needs this, as it stops before the reason that the system gives.
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{"--lang", "xx"}, "--lang: 'xx' is not a language the game knows"},
        {{"--scene", "Attic99"}, "--scene: no scene named 'Attic99'"},
        {{"--scene", std::string(200, 'a')}, "--scene: no scene named '" + std::string(120, 'a') + "'..."},
        {{"--data-dir", underAFile},
         "--data-dir: '" + underAFile + "' cannot be used: it cannot be created: Not a directory"},
        {{"--data-dir", "/proc"}, "--data-dir: '/proc' cannot be used: files cannot be made in it: "},
        {{"--bogus\x1b[31m"}, "unknown option '--bogus\\x1b[31m'"},
        {{"--events", underAFile}, "--events: '" + underAFile + "' cannot be written: Not a directory"},
        {{"--record-input", underAFile},
         "--record-input: '" + underAFile + "' cannot be written: Not a directory"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Joined(test.args));
        // Goes in front of each case, so a command line accepted by mistake would run briefly and
        // without a window. Cases must not give `--frames` themselves, since a repeated one is
        // refused with a different message.
        std::vector<std::string> args = {"--headless", "--frames", "1"};
        args.insert(args.end(), test.args.begin(), test.args.end());
        const ProcessOutput run = RunGloamward(args);
        EXPECT_EQ(run.exitCode, kUsageExitCode);
        EXPECT_EQ(run.out, "");
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(run.err.rfind("gloamward: " + test.line, 0), 0u) << run.err;
        // Together with the check of the last character, one newline in total means exactly one
        // complete line, with no log output before or after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.back(), '\n');
    }
}

TEST(CommandLineTest, ExecutableAnswersHelpAndRefusesUnknownOptions) {
    // Help belongs on the standard output with exit code 0, so it can be piped, while refusals go
    // to the error stream.
    const ProcessOutput help = RunGloamward({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--frames"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const ProcessOutput bogus = RunGloamward({"--bogus"});
    EXPECT_EQ(bogus.exitCode, kUsageExitCode);
    EXPECT_EQ(bogus.out, "");
    // The same text that the parser test expects for `--bogus`, here seen through the real
    // process: nothing may be added on the way out.
    EXPECT_EQ(bogus.err, "gloamward: unknown option '--bogus'\n");
}

}  // namespace
}  // namespace gloamward::app
