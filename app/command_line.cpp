#include "command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace gloamward::app {
namespace {

constexpr const char* kProgram = "gloamward";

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

std::string Quoted(const std::string& text) { return platform::log::Quoted(text); }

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

// CLI11's own message of an error, reworded where ours is clearer, always on one line.
std::string DescribeParseError(const CLI::ParseError& error) {
    std::string message = error.what();
    static constexpr std::string_view kFlagOverride = " was given a disallowed flag override";
    if (message.size() > kFlagOverride.size() && message.ends_with(kFlagOverride)) {
        return "--" + message.substr(0, message.size() - kFlagOverride.size()) + " takes no value";
    }
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!message.empty() && message.back() == ' ')
        message.pop_back();
    return message;
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine commandLine;
    CLI::App app{
        "Gloamward: a memory game for young children. Tap the hiding places two at a time and "
        "find the pairs of ghosts.",
        kProgram};
    app.footer(
        "Preferences and downloads are kept in $XDG_DATA_HOME/gloamward (~/.local/share/gloamward "
        "when XDG_DATA_HOME is not set) unless --data-dir names another folder.");
    app.set_help_flag("-h,--help", "Print this list of options and exit");
    // Unknown arguments are collected and reported below in one line of our own.
    app.allow_extras();
    // Repeats are counted and reported below; flags may repeat harmlessly.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    ValueOption frames{"--frames", {}};
    ValueOption seed{"--seed", {}};
    ValueOption lang{"--lang", {}};
    ValueOption dataDir{"--data-dir", {}};
    ValueOption scene{"--scene", {}};
    ValueOption screenshotDir{"--screenshot-dir", {}};
    ValueOption screenshotEvery{"--screenshot-every", {}};
    ValueOption content{"--content", {}};

    app.add_flag("--headless", commandLine.headless, "Draw off-screen, without a window")
        ->disable_flag_override();
    AddValueOption(app, frames, "N", "Quit after N frames (0, the default: run until the game quits)");
    AddValueOption(app, seed, "S", "Seed of the random choices, 0 to 4294967295 (default: picked at start)");
    AddValueOption(app, lang, "CODE",
                   "Language of the texts, such as en, fr or zh-Hant (default: the system's)");
    AddValueOption(app, dataDir, "DIR", "Folder for preferences and downloads");
    AddValueOption(app, scene, "NAME", "Scene to open first (default: the game's first scene)");
    app.add_flag("--offline", commandLine.offline, "Never use the network")->disable_flag_override();
    AddValueOption(app, screenshotDir, "DIR",
                   "Save the last frame, or every Nth with --screenshot-every, as PNG in DIR");
    AddValueOption(app, screenshotEvery, "N", "With --screenshot-dir: save every Nth frame");
    app.add_flag("--autoplay", commandLine.autoplay,
                 "Let a bot play through the menu and every level, then quit with a summary")
        ->disable_flag_override();
    AddValueOption(app, content, "DIR", "Content folder to use instead of the built-in one");
    app.add_flag("--check-content", commandLine.checkContent, "Load all content, report problems and exit")
        ->disable_flag_override();

    static constexpr const char* kNoArguments[] = {kProgram, nullptr};
    if (argc < 1 || argv == nullptr) {
        argc = 1;
        argv = kNoArguments;
    }

    try {
        app.parse(argc, argv);
        const std::vector<std::string> extras = app.remaining();
        if (!extras.empty()) {
            if (std::string message = DescribeExtra(extras); !message.empty()) throw UsageError{message};
        }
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
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& error) {
        err << kProgram << ": " << DescribeParseError(error) << '\n';
        return {std::nullopt, kUsageExitCode};
    } catch (const UsageError& error) {
        err << kProgram << ": " << error.message << '\n';
        return {std::nullopt, kUsageExitCode};
    }
    return {std::move(commandLine), 0};
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    return ParseCommandLine(argc, argv, std::cout, std::cerr);
}

}  // namespace gloamward::app
