/*
 * Answers questions about the machine the program runs on: the user's language, where its data
 * folder goes and whether that folder can be written, whether the network counts as reachable, and
 * how to open a URL. The language and folder functions are free functions that work from the
 * environment or their arguments; `Configure` stores settings in the one `Device` that `GetDevice`
 * hands out. Opening a URL starts a separate opener process and does not wait for it. Its exit is
 * collected on a later `OpenUrl`, `Reset` or destruction, so a failure may reach the
 * `urlNotOpened` handlers long after `OpenUrl` returned true.
 */
#include "platform/device/device.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/log.h"

// Handed to `posix_spawnp`, so the opener inherits this process's environment.
extern char** environ;

namespace platform {
namespace {

// Indexed by the numeric value of `SystemLanguage`, so the order here must be the enum's order.
constexpr std::array<std::string_view, 43> kLanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};
// Checks the count, not the order: a new language needs its name at the matching position. It also
// ties `Unknown` to the last index, which the range check in `SystemLanguageFromValue` relies on.
static_assert(kLanguageNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

// One row of the lookup in `ParseLanguageCode`. Several codes may lead to one language. The
// simplified and traditional Chinese values have no row, because they come from the subtags after
// "zh" (`ChineseVariant`).
struct LanguageTag {
    std::string_view code;  // ISO 639-1, lower case
    SystemLanguage language;
};

// Two-letter codes, with the older and the variant codes that locales still use (iw, in, mo,
// nb/nn, and the standard forms of Serbo-Croatian).
constexpr LanguageTag kLanguageTags[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"mo", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
};

// Plain range checks, unlike `std::isalpha`, do not depend on the C locale and accept negative
// `char` values.
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }

// Folds ASCII letters only. The sizes are compared first because `std::equal` reads as many
// characters from `b` as `a` has.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// A codeset ("UTF-8", "ISO-8859-15") or a modifier ("latin", "euro"): non-empty, letters, digits,
// '-' and '_'.
bool IsLocaleWord(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(),
                                        [](char c) { return IsAsciiAlnum(c) || c == '-' || c == '_'; });
}

// Refines plain Chinese by one subtag; `soFar` is the result of the subtags before it. A script
// replaces whatever was found earlier, a region counts only while nothing was. So "zh-Hans-TW"
// stays simplified at "TW", and "zh-TW-Hans" turns from traditional to simplified at "Hans". Other
// subtags change nothing.
SystemLanguage ChineseVariant(std::string_view subtag, SystemLanguage soFar) {
    if (EqualsIgnoringCase(subtag, "hans")) return SystemLanguage::ChineseSimplified;
    if (EqualsIgnoringCase(subtag, "hant")) return SystemLanguage::ChineseTraditional;
    if (soFar != SystemLanguage::Chinese) return soFar;  // the script outranks the region
    for (std::string_view region : {"cn", "sg"}) {
        if (EqualsIgnoringCase(subtag, region)) return SystemLanguage::ChineseSimplified;
    }
    // "mo" is a region here; as a language code the same letters stand for Romanian in
    // `kLanguageTags`.
    for (std::string_view region : {"tw", "hk", "mo"}) {
        if (EqualsIgnoringCase(subtag, region)) return SystemLanguage::ChineseTraditional;
    }
    return soFar;
}

// An unset variable and an empty one both give an empty string. The value is copied because a
// later change to the environment may invalidate the pointer from `getenv`.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where `char` is signed, the bytes of non-ASCII UTF-8 text are negative (0xC3 is -61) and
        // would pass as below 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    // A negative value turns into a huge index here, so it too fails the bounds check and reads as
    // "Unknown".
    const auto index = static_cast<std::size_t>(language);
    return index < kLanguageNames.size() ? kLanguageNames[index] : std::string_view("Unknown");
}

std::optional<SystemLanguage> SystemLanguageFromValue(int value) {
    if (value < 0 || value > static_cast<int>(SystemLanguage::Unknown)) return std::nullopt;
    return static_cast<SystemLanguage>(value);
}

// Returns nullopt for text that is malformed or names a language without a row in the table. For
// "zh_TW.UTF-8" the codeset is cut off, "zh" finds Chinese, and the subtag "TW" makes it
// traditional.
std::optional<SystemLanguage> ParseLanguageCode(std::string_view code) {
    // language[_territory][.codeset][@modifier]; BCP 47 tags are the same without the last two.
    if (const auto at = code.find('@'); at != std::string_view::npos) {
        // The modifier goes first because it stands last: in "de_DE.UTF-8@euro" the codeset check
        // below would otherwise see "UTF-8@euro" and refuse the '@'.
        if (!IsLocaleWord(code.substr(at + 1))) return std::nullopt;
        code = code.substr(0, at);
    }
    if (const auto dot = code.find('.'); dot != std::string_view::npos) {
        if (!IsLocaleWord(code.substr(dot + 1))) return std::nullopt;
        code = code.substr(0, dot);
    }
    // Compared after the cuts above, so "C.UTF-8" is English too. The match is case-sensitive.
    if (code == "C" || code == "POSIX") return SystemLanguage::English;

    const auto endOfLanguage = std::min(code.find_first_of("-_"), code.size());
    const std::string_view language = code.substr(0, endOfLanguage);
    // Three-letter codes are refused, as is an empty string.
    if (language.size() != 2 || !IsAsciiAlpha(language[0]) || !IsAsciiAlpha(language[1])) return std::nullopt;
    const auto tag = std::find_if(std::begin(kLanguageTags), std::end(kLanguageTags),
                                  [&](const LanguageTag& t) { return EqualsIgnoringCase(t.code, language); });
    if (tag == std::end(kLanguageTags)) return std::nullopt;

    SystemLanguage result = tag->language;
    std::string_view rest = code.substr(endOfLanguage);
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the separator
        const auto end = std::min(rest.find_first_of("-_"), rest.size());
        const std::string_view subtag = rest.substr(0, end);
        // A doubled or trailing separator leaves an empty subtag, so "en_" and "en__US" are
        // refused as a whole. Eight characters is the longest subtag BCP 47 allows.
        if (subtag.empty() || subtag.size() > 8 || !std::all_of(subtag.begin(), subtag.end(), IsAsciiAlnum)) {
            return std::nullopt;
        }
        // Tests the table's language, not `result`, which may already be a variant: a script that
        // follows a region must still be able to replace it.
        if (tag->language == SystemLanguage::Chinese) result = ChineseVariant(subtag, result);
        rest = rest.substr(end);
    }
    return result;
}

LocaleEnvironment LocaleEnvironment::FromProcess() {
    return LocaleEnvironment{EnvironmentValue("LANGUAGE"), EnvironmentValue("LC_ALL"),
                             EnvironmentValue("LC_MESSAGES"), EnvironmentValue("LANG")};
}

// The `language` list is a set of preferences: entries that cannot be parsed are skipped, so
// "xx:de" gives German. Among the other three the first non-empty one decides alone: with `lcAll`
// "xx" and `lang` "de" the result is `Unknown`, not German.
SystemLanguage LanguageFromEnvironment(const LocaleEnvironment& environment) {
    std::string_view list = environment.language;
    while (!list.empty()) {
        const auto end = std::min(list.find(':'), list.size());
        if (auto language = ParseLanguageCode(list.substr(0, end))) return *language;
        // The last entry has no ':' after it, so `end + 1` would be past the end, which
        // `remove_prefix` does not allow.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    for (const std::string* variable : {&environment.lcAll, &environment.lcMessages, &environment.lang}) {
        if (!variable->empty()) return ParseLanguageCode(*variable).value_or(SystemLanguage::Unknown);
    }
    return SystemLanguage::Unknown;
}

// Works out the path without creating anything; `PrepareDataDirectory` does that. With HOME
// "/home/user" and no XDG_DATA_HOME, the result is "/home/user/.local/share/" plus the folder
// name.
std::optional<std::filesystem::path> DefaultDataDirectory(std::string_view folderName, std::string& problem) {
    // Each of these would lead somewhere other than a direct child of the base folder; appending
    // an absolute path would even replace the base.
    if (folderName.empty() || folderName == "." || folderName == ".." ||
        folderName.find('/') != std::string_view::npos) {
        problem = fmt::format("{} is not a folder name", log::Quoted(folderName));
        return std::nullopt;
    }
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is ignored, as if it were unset, so the result does not depend on
    // the working directory.
    if (const std::string xdg = EnvironmentValue("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        base = xdg;
    } else {
        std::string home = EnvironmentValue("HOME");
        if (home.empty()) {
            if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
                home = entry->pw_dir;
            }
        }
        if (home.empty()) {
            problem = "neither XDG_DATA_HOME nor HOME is set and the user has no home folder";
            return std::nullopt;
        }
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / folderName;
}

bool PrepareDataDirectory(const std::filesystem::path& folder, std::string& problem) {
    if (folder.empty()) {
        problem = "no folder was named";
        return false;
    }
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(folder, code);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        problem = "something other than a folder is in its place";
        return false;
    }
    // A status that could not be read also counts as not existing, so the creation attempt below
    // supplies the error text.
    if (!std::filesystem::exists(status)) {
        std::filesystem::create_directories(folder, code);
        if (code) {
            problem = fmt::format("it cannot be created: {}", code.message());
            return false;
        }
    }
    // Permission bits do not answer this (root ignores them; a read-only mount does not show in
    // them): make a file and take it away again.
    std::string probe = (folder / ".write-check-XXXXXX").string();
    // `mkostemp` replaces the X's inside `probe` itself, which is why the string must be writable
    // and why the `unlink` below finds the right name.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = fmt::format("files cannot be made in it: {}", std::strerror(errno));
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

Device::~Device() {
    // Nobody is left to show a failure to.
    urlNotOpened.Clear();
    // Does not wait: openers still running are left to finish on their own.
    ReapFinishedOpeners();
}

// A language given in `setup` wins over the environment. The quit flag, the vibration count and
// the list of opened URLs are left alone; `Reset` clears those.
void Device::Configure(const DeviceSetup& setup, const LocaleEnvironment& environment) {
    productName_ = setup.productName;
    language_ = setup.language.value_or(LanguageFromEnvironment(environment));
    offline_ = setup.offline;
    headless_ = setup.headless;
    dataDirectory_ = setup.dataDirectory;
}

// Derived from the offline setting alone; no network is probed.
InternetReachability Device::GetInternetReachability() const {
    return offline_ ? InternetReachability::NotReachable : InternetReachability::ViaLocalNetwork;
}

// True means that the opener was started, or that the device is headless, not that the address was
// shown. A failure to start is reported to the handlers before this returns false; a refused URL
// is only logged.
bool Device::OpenUrl(std::string_view url) {
    ReapFinishedOpeners();
    const char* refusal = nullptr;
    if (url.empty()) {
        refusal = "it is empty";
    } else if (HasControlCharacter(url)) {
        refusal = "it contains a control character";
    } else if (url.front() == '-') {
        // The URL is the opener's first argument, where a leading '-' could be read as an option.
        refusal = "it starts with '-'";
    }
    if (refusal != nullptr) {
        log::Warning(fmt::format("Open URL refused, {}: {}", refusal, log::Quoted(url)));
        return false;
    }

    log::Info(fmt::format("Open URL: {}", url));
    // Recorded before the headless return and before the spawn, so the list also holds URLs that
    // no opener was started for.
    openedUrls_.emplace_back(url);
    if (headless_) return true;

    // stdin from /dev/null: the opener and what it starts must not read the game's terminal. The
    // signal mask and dispositions are reset so that the opener sees a normal environment.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigset_t defaultSignals;
    sigemptyset(&noSignals);
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    sigaddset(&defaultSignals, SIGINT);
    sigaddset(&defaultSignals, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    // The mask and the default set above have no effect unless these flags are set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string opener(kUrlOpener);
    // A copy, since `argv` needs writable, null-terminated text and a `string_view` promises
    // neither.
    std::string argument(url);
    char* arguments[] = {opener.data(), argument.data(), nullptr};
    pid_t child = -1;
    const int failure = ::posix_spawnp(&child, kUrlOpener, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        // `posix_spawnp` returns the error number instead of setting `errno`.
        log::Error(fmt::format("Open URL: could not start {}: {}", kUrlOpener, std::strerror(failure)));
        ReportNotOpened(url);
        return false;
    }
    // The pid must be kept until `waitpid` has collected it, or the finished child stays a zombie.
    // The URL is kept to name it in a later failure report.
    runningOpeners_.push_back(RunningOpener{child, std::string(url)});
    return true;
}

void Device::ReapFinishedOpeners() {
    if (runningOpeners_.empty()) return;
    // Failures are reported after the walk: a handler may open another URL.
    std::vector<std::string> failed;
    std::erase_if(runningOpeners_, [&failed](RunningOpener& opener) {
        int status = 0;
        const pid_t result = ::waitpid(opener.pid, &status, WNOHANG);
        // ECHILD: someone else (a SIGCHLD handler set to ignore) already collected it, and with it
        // the status: nothing is known of the outcome.
        if (result < 0 && errno == ECHILD) return true;
        // With `WNOHANG`, `waitpid` returns 0 while the child still runs; the entry then stays for
        // the next call.
        if (result != opener.pid) return false;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        log::Error(fmt::format("Open URL: {} failed ({}) for {}", kUrlOpener,
                               WIFEXITED(status) ? fmt::format("exit status {}", WEXITSTATUS(status))
                                                 : fmt::format("signal {}", WTERMSIG(status)),
                               opener.url));
        // Moved only after the log line above has used it; the entry is erased right after.
        failed.push_back(std::move(opener.url));
        return true;
    });
    for (const std::string& url : failed)
        ReportNotOpened(url);
}

// Calls the handlers one after another. An exception from one is logged and swallowed, so the rest
// still run and it cannot escape into `OpenUrl` or the destructor.
void Device::ReportNotOpened(std::string_view url) {
    const auto handlers = urlNotOpened.Snapshot();
    if (!handlers) return;
    for (const auto& handler : *handlers) {
        try {
            handler(url);
        } catch (const std::exception& error) {
            log::Error(fmt::format("Open URL: a handler of the unopened address failed: {}", error.what()));
        } catch (...) {
            log::Error("Open URL: a handler of the unopened address failed");
        }
    }
}

// Handlers go first, so failures found while reaping are logged without calling them.
// `runningOpeners_` is not cleared: openers still running must be collected by a later call.
void Device::Reset() {
    urlNotOpened.Clear();
    ReapFinishedOpeners();
    productName_.clear();
    language_ = SystemLanguage::Unknown;
    offline_ = false;
    headless_ = false;
    quitRequested_ = false;
    vibrationRequests_ = 0;
    dataDirectory_.clear();
    openedUrls_.clear();
}

Device& GetDevice() {
    // Built on the first call and destroyed at program exit, which reaps finished openers a last
    // time.
    static Device device;
    return device;
}

void ResetDevice() { GetDevice().Reset(); }

}  // namespace platform
