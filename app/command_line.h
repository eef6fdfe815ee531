// The options of the gloamward executable, read once at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace gloamward::app {

// A window's size in the desktop's coordinates (and a headless frame's, in pixels).
struct WindowSize {
    static constexpr int kLargest = 8192;  // per side
    int width = 1280;
    int height = 720;
    bool operator==(const WindowSize&) const = default;
};

// Options of one run. Each field starts at what applies when its option is absent.
struct CommandLine {
    bool headless = false;                // draw off-screen even when a display exists
    WindowSize windowSize;                // the window's size, or the headless frame's
    std::uint64_t frames = 0;             // frames to run, then quit; 0 runs until the game quits
    std::optional<std::uint32_t> seed;    // absent: the game picks a seed at start and logs it
    std::string lang;                     // language code such as "en", "fr", "zh-Hant"; empty: system's
    std::filesystem::path dataDir;        // preferences and download cache; empty: XDG data home
    std::string scene;                    // scene to open first; empty: the game's first scene
    bool offline = false;                 // never use the network
    std::filesystem::path screenshotDir;  // where frames are saved as PNG; empty: no screenshots
    std::uint64_t screenshotEvery = 0;    // save every Nth frame; 0: only the last frame of the run
    bool autoplay = false;                // a bot plays through the menu and every level, then quits
    std::filesystem::path inputScript;    // timed pointer events played as the player's; empty: none
    std::filesystem::path recordInput;    // the run's pointer events are written here; empty: nowhere
    std::filesystem::path eventsFile;     // what the game does, one JSON object a line; empty: nowhere
    std::filesystem::path contentDir;     // an existing folder; empty: the built-in content
    bool checkContent = false;            // load all content, report what is wrong, then quit
    float switchScan = 0.0f;              // seconds between the focus ring's scan steps; 0: no scanning
    std::optional<bool> fullscreen;       // --fullscreen or --window; absent: the stored choice
};

// Exit code of a command line that cannot be run: unknown option, bad or missing value.
inline constexpr int kUsageExitCode = 2;

// Either the options to run with, or the code to exit with at once (0 after --help or --version).
struct CommandLineResult {
    std::optional<CommandLine> commandLine;
    int exitCode = 0;  // meaningful only when commandLine is empty
};

// Reads argv (argv[0] is the program and is skipped). --help writes the option list to `out`,
// --version the line "gloamward VERSION"; a command line that cannot be run writes exactly one line
// naming the culprit to `err`, such as "gloamward: unknown option '--bogus'", and gives
// kUsageExitCode. Nothing else is written. What only the game can answer (is there such a scene,
// can the data folder be used) is checked at start-up (start_up.h), in the same form.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The same, writing to standard output and standard error.
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// Writes the one line of a command line that cannot be run, "gloamward: <message>", and answers
// kUsageExitCode. Every argument quoted in `message` goes through platform::log::Quoted, so that no
// argument can break the line or reach the terminal raw.
int ReportUsageError(std::ostream& err, std::string_view message);

}  // namespace gloamward::app
