#include "command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "gloamward_version.h"
#include "platform/core/log.h"
#include "product.h"
#include "switch_scan.h"

namespace gloamward::app {
namespace {

using platform::log::Quoted;

// A command line that cannot be run; `message` is the line printed after "gloamward: ".
struct UsageError {
    std::string message;
};

// An option that takes a value. CLI11 splits the arguments and keeps the raw text; the checks
// below turn it into the field, so that every message has one form and numbers are plain decimals
// (CLI11 itself would read "010" as octal).
struct ValueOption {
    const char* name;  // as typed, "--frames"
    std::string text;
    CLI::Option* option = nullptr;
};

void AddValueOption(CLI::App& app, ValueOption& value, const char* typeName, const char* description) {
    // Zero or one argument: CLI11 then leaves an option that follows ("--frames --headless") alone,
    // and an empty text below reports the missing value.
    value.option = app.add_option(value.name, value.text, description)->type_name(typeName)->expected(0, 1);
}

// The text of a value option that was given, once; nothing when it was not given.
std::optional<std::string> GivenText(const ValueOption& value) {
    const std::size_t count = value.option->count();
    if (count == 0) return std::nullopt;
    if (count > 1) throw UsageError{std::string(value.name) + " is given more than once"};
    if (value.text.empty()) throw UsageError{std::string(value.name) + " needs a value"};
    return value.text;
}

template <typename Number>
Number ToWholeNumber(const ValueOption& value, const std::string& text) {
    // Only decimal digits: no sign, spaces, fraction or base prefix.
    Number number{};
    const char* end = text.data() + text.size();
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError{std::string(value.name) + ": " + Quoted(text) + " is not a whole number"};
    }
    if (std::from_chars(text.data(), end, number).ec != std::errc{}) {
        throw UsageError{std::string(value.name) + ": " + Quoted(text) + " is too large (at most " +
                         std::to_string(std::numeric_limits<Number>::max()) + ")"};
    }
    return number;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A language code in the shape of an IETF tag: a language of 2 or 3 letters, then subtags of 1 to 8
// letters or digits, each after a '-' ("en", "pt-BR", "es-419", "zh-Hant"). Whether the game has
// texts for it is the game's question.
bool IsLanguageCode(std::string_view code) {
    bool first = true;
    while (true) {
        const std::size_t dash = code.find('-');
        const std::string_view subtag = code.substr(0, dash);
        bool valid = first ? subtag.size() >= 2 && subtag.size() <= 3 : !subtag.empty() && subtag.size() <= 8;
        for (const char c : subtag) {
            valid = valid && (IsAsciiLetter(c) || (!first && IsAsciiDigit(c)));
        }
        if (!valid) return false;
        if (dash == std::string_view::npos) return true;
        code.remove_prefix(dash + 1);
        first = false;
    }
}

// A scene is named by its file in the scenes folder without the extension, so a name that could
// reach another folder ("../x", "a/b") or a hidden file is refused.
bool IsSceneName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

// "WxH": two whole numbers of 1 to WindowSize::kLargest, such as 1280x720.
WindowSize ToWindowSize(const ValueOption& value, const std::string& text) {
    const std::size_t x = text.find('x');
    const std::string width = text.substr(0, x);
    const std::string height = x == std::string::npos ? std::string() : text.substr(x + 1);
    const auto isNumber = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!isNumber(width) || !isNumber(height)) {
        throw UsageError{std::string(value.name) + ": " + Quoted(text) + " is not a size like 1280x720"};
    }
    // Longer than the largest side's digits: too large, whatever the number.
    const auto side = [](const std::string& part) { return part.size() > 4 ? 0 : std::stoi(part); };
    const WindowSize size{side(width), side(height)};
    const auto fits = [](int pixels) { return pixels >= 1 && pixels <= WindowSize::kLargest; };
    if (!fits(size.width) || !fits(size.height)) {
        throw UsageError{std::string(value.name) + ": " + Quoted(text) + " is out of range (each side 1 to " +
                         std::to_string(WindowSize::kLargest) + ")"};
    }
    return size;
}

// A folder path; it must exist when `mustExist`, and may never name something that is not a folder.
std::filesystem::path ToFolder(const ValueOption& value, const std::string& text, bool mustExist) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(text, error);
    const bool isFolder = std::filesystem::is_directory(status);
    if (!isFolder && (mustExist || std::filesystem::exists(status))) {
        throw UsageError{std::string(value.name) + ": " + Quoted(text) + " is not a folder"};
    }
    return std::filesystem::path(text);
}

// A file to read or write; it may not name a folder.
std::filesystem::path ToFile(const ValueOption& value, const std::string& text) {
    std::error_code error;
    if (std::filesystem::is_directory(text, error)) {
        throw UsageError{std::string(value.name) + ": " + Quoted(text) + " is a folder, not a file"};
    }
    return std::filesystem::path(text);
}

// Two options naming one file would lose what one of them holds or writes.
void RefuseSameFile(const ValueOption& a, const std::filesystem::path& pathA, const ValueOption& b,
                    const std::filesystem::path& pathB) {
    if (pathA.empty() || pathB.empty()) return;
    std::error_code error;
    const std::filesystem::path fullA =
        std::filesystem::weakly_canonical(std::filesystem::absolute(pathA), error);
    const std::filesystem::path fullB =
        std::filesystem::weakly_canonical(std::filesystem::absolute(pathB), error);
    if (fullA == fullB) {
        throw UsageError{std::string(a.name) + " and " + b.name + " name the same file " +
                         Quoted(pathA.string())};
    }
}

// The first argument that matched no option, as the one line that reports it.
std::string DescribeExtra(const std::vector<std::string>& extras) {
    std::size_t index = 0;
    if (extras[index] == "--") {
        // Everything after "--" is a plain argument; a bare "--" at the end is harmless.
        if (++index == extras.size()) return {};
        return "unexpected argument " + Quoted(extras[index]);
    }
    const std::string& extra = extras[index];
    if (extra.size() > 1 && extra.front() == '-') {
        return "unknown option " + Quoted(extra.substr(0, extra.find('=')));
    }
    return "unexpected argument " + Quoted(extra);
}

// Flags take no value: "--headless=1" is refused whatever follows the '=', before CLI11 sees it
// (CLI11 itself lets "--headless=true" through as a spelling of the flag). Arguments after "--"
// are plain.
void RefuseFlagValues(int argc, const char* const* argv, const std::vector<std::string_view>& flags) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return;
        for (const std::string_view name : flags) {
            if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
                throw UsageError{std::string(name) + " takes no value"};
            }
        }
    }
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine commandLine;
    CLI::App app{std::string(kProductName) +
                     ": a memory game for young children. Tap the hiding places two at a time and "
                     "find the pairs of ghosts.",
                 kProgramName};
    app.footer(std::string("Preferences and downloads are kept in $XDG_DATA_HOME/") + kProgramName +
               " (~/.local/share/" + kProgramName +
               " when XDG_DATA_HOME is not set) unless --data-dir names another folder.");
    app.set_help_flag("-h,--help", "Print this list of options and exit");
    // "gloamward 0.1.0", the same version as the game's own version text.
    app.set_version_flag("--version", std::string(kProgramName) + " " + kVersion,
                         "Print the version and exit");
    // Unknown arguments are collected and reported below in one line of our own.
    app.allow_extras();
    // Repeats are counted and reported below; flags may repeat harmlessly.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    ValueOption windowSize{"--window-size", {}};
    ValueOption frames{"--frames", {}};
    ValueOption seed{"--seed", {}};
    ValueOption lang{"--lang", {}};
    ValueOption dataDir{"--data-dir", {}};
    ValueOption scene{"--scene", {}};
    ValueOption screenshotDir{"--screenshot-dir", {}};
    ValueOption screenshotEvery{"--screenshot-every", {}};
    ValueOption content{"--content", {}};
    ValueOption inputScript{"--input-script", {}};
    ValueOption recordInput{"--record-input", {}};
    ValueOption events{"--events", {}};
    ValueOption switchScan{"--switch-scan", {}};

    std::vector<std::string_view> flags = {"--help", "--version"};
    auto addFlag = [&](const char* name, bool& field, const char* description) {
        app.add_flag(name, field, description);
        flags.push_back(name);
    };

    addFlag("--headless", commandLine.headless, "Draw off-screen, without a window");
    bool fullscreen = false;
    bool windowed = false;
    addFlag("--fullscreen", fullscreen, "Start on the whole screen (F11 or Alt+Enter switches; kept)");
    addFlag("--window", windowed, "Start in a window (default: as the game was last left)");
    AddValueOption(app, windowSize, "WxH",
                   "Size of the window, or of the frame drawn when headless (default: 1280x720)");
    AddValueOption(app, frames, "N", "Quit after N frames (0, the default: run until the game quits)");
    AddValueOption(app, seed, "S", "Seed of the random choices, 0 to 4294967295 (default: picked at start)");
    AddValueOption(app, lang, "CODE",
                   "Language of the texts, such as en, fr or zh-Hant (default: the system's)");
    AddValueOption(app, dataDir, "DIR", "Folder for preferences and downloads");
    AddValueOption(app, scene, "NAME", "Scene to open first (default: the game's first scene)");
    addFlag("--offline", commandLine.offline, "Never use the network");
    AddValueOption(app, screenshotDir, "DIR",
                   "Save the last frame, or every Nth with --screenshot-every, as PNG in DIR");
    AddValueOption(app, screenshotEvery, "N", "With --screenshot-dir: save every Nth frame");
    addFlag("--autoplay", commandLine.autoplay,
            "Let a bot play through the menu and every level, then quit with a summary");
    AddValueOption(app, inputScript, "FILE",
                   "Play the timed pointer events of FILE (lines of: frame pointer-id phase x y)");
    AddValueOption(app, recordInput, "FILE",
                   "Write the run's pointer events to FILE, as --input-script reads them");
    AddValueOption(app, events, "FILE", "Write what the game does to FILE, one JSON object a line");
    AddValueOption(app, content, "DIR", "Content folder to use instead of the built-in one");
    addFlag("--check-content", commandLine.checkContent, "Load all content, report problems and exit");
    AddValueOption(app, switchScan, "SECONDS",
                   "Single-switch play: the focus ring moves on every SECONDS and Space taps");

    static constexpr const char* kNoArguments[] = {kProgramName, nullptr};
    if (argc < 1 || argv == nullptr) {
        argc = 1;
        argv = kNoArguments;
    }

    try {
        RefuseFlagValues(argc, argv, flags);
        app.parse(argc, argv);
        const std::vector<std::string> extras = app.remaining();
        if (!extras.empty()) {
            if (std::string message = DescribeExtra(extras); !message.empty()) throw UsageError{message};
        }
        if (fullscreen && windowed) throw UsageError{"--fullscreen and --window cannot be used together"};
        if (fullscreen || windowed) commandLine.fullscreen = fullscreen;
        if (auto text = GivenText(windowSize)) commandLine.windowSize = ToWindowSize(windowSize, *text);
        if (auto text = GivenText(frames)) commandLine.frames = ToWholeNumber<std::uint64_t>(frames, *text);
        if (auto text = GivenText(seed)) commandLine.seed = ToWholeNumber<std::uint32_t>(seed, *text);
        if (auto text = GivenText(lang)) {
            if (!IsLanguageCode(*text)) {
                throw UsageError{"--lang: " + Quoted(*text) +
                                 " is not a language code (like en, fr or zh-Hant)"};
            }
            commandLine.lang = *text;
        }
        if (auto text = GivenText(dataDir)) commandLine.dataDir = ToFolder(dataDir, *text, false);
        if (auto text = GivenText(scene)) {
            if (!IsSceneName(*text)) throw UsageError{"--scene: " + Quoted(*text) + " is not a scene name"};
            commandLine.scene = *text;
        }
        if (auto text = GivenText(screenshotDir)) {
            commandLine.screenshotDir = ToFolder(screenshotDir, *text, false);
        }
        if (auto text = GivenText(screenshotEvery)) {
            if (commandLine.screenshotDir.empty()) {
                throw UsageError{"--screenshot-every needs --screenshot-dir"};
            }
            commandLine.screenshotEvery = ToWholeNumber<std::uint64_t>(screenshotEvery, *text);
            if (commandLine.screenshotEvery == 0) {
                throw UsageError{"--screenshot-every: " + Quoted(*text) + " is not a positive whole number"};
            }
        }
        if (auto text = GivenText(content)) commandLine.contentDir = ToFolder(content, *text, true);
        if (auto text = GivenText(inputScript)) commandLine.inputScript = ToFile(inputScript, *text);
        if (auto text = GivenText(recordInput)) commandLine.recordInput = ToFile(recordInput, *text);
        if (auto text = GivenText(events)) commandLine.eventsFile = ToFile(events, *text);
        if (commandLine.autoplay && !commandLine.inputScript.empty()) {
            throw UsageError{"--autoplay and --input-script cannot be used together"};
        }
        RefuseSameFile(inputScript, commandLine.inputScript, recordInput, commandLine.recordInput);
        RefuseSameFile(inputScript, commandLine.inputScript, events, commandLine.eventsFile);
        RefuseSameFile(recordInput, commandLine.recordInput, events, commandLine.eventsFile);
        if (auto text = GivenText(switchScan)) {
            const std::optional<float> seconds = ScanSeconds(*text);
            if (!seconds) throw UsageError{"--switch-scan: " + Quoted(*text) + " " + kScanSecondsRule};
            commandLine.switchScan = *seconds;
        }
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& error) {
        // Not expected past the checks above; CLI11's text may span lines, so it is quoted.
        return {std::nullopt,
                ReportUsageError(err, "the command line cannot be read: " + Quoted(error.what()))};
    } catch (const UsageError& error) {
        return {std::nullopt, ReportUsageError(err, error.message)};
    }
    return {std::move(commandLine), 0};
}

int ReportUsageError(std::ostream& err, std::string_view message) {
    err << kProgramName << ": " << message << '\n';
    return kUsageExitCode;
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    return ParseCommandLine(argc, argv, std::cout, std::cerr);
}

}  // namespace gloamward::app
