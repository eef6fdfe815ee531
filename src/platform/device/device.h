#pragma once
// Device services: the facts the app learns once at start-up from the command line and the
// environment (system language, the product's name, network reachability, the persistent data
// folder), and the few requests the game makes of the device (open a URL, quit, vibrate).
//
// The app configures the process-wide `GetDevice()` once before the first frame; game code only
// reads it and makes requests. Main thread only. No call here blocks or logs per frame.

#include <sys/types.h>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/delegate.h"

namespace platform {

// The device's language. The numbers are fixed: authored content stores them.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// "French", "ChineseSimplified", ... (the enumerator's name).
std::string_view SystemLanguageName(SystemLanguage language);

// The language stored as `value` in authored content; nothing when no language has that number.
std::optional<SystemLanguage> SystemLanguageFromValue(int value);

// Parses a language code as given to `--lang` or found in a POSIX locale variable: a language
// ("fr", "de"), optionally followed by script and region subtags joined by '-' or '_'
// ("zh-Hans", "zh_TW", "pt-BR"), and, as in locale names, a codeset and a modifier
// ("fr_FR.UTF-8", "sr_RS@latin"). Case does not matter. "C" and "POSIX" (with any codeset) mean
// English. Chinese is plain Chinese unless the script (Hans, Hant) or the region (CN, SG: simplified;
// TW, HK, MO: traditional) says which. Returns nothing for a malformed code or a language outside
// the enumeration.
std::optional<SystemLanguage> ParseLanguageCode(std::string_view code);

// The locale variables that name the user's language, highest priority first.
struct LocaleEnvironment {
    std::string language;    // LANGUAGE: a ':'-separated list of codes, tried in order
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG

    static LocaleEnvironment FromProcess();
};

// The first recognised entry of LANGUAGE; otherwise the first non-empty one of LC_ALL,
// LC_MESSAGES and LANG decides (Unknown when it names no language of the enumeration). Unknown when
// nothing is set.
SystemLanguage LanguageFromEnvironment(const LocaleEnvironment& environment);

// How the internet can be reached. A desktop reports the local network when online.
enum class InternetReachability { NotReachable, ViaMobileData, ViaLocalNetwork };

// The product's data folder in the user's data home: `$XDG_DATA_HOME/<folderName>`, or
// `$HOME/.local/share/<folderName>` when XDG_DATA_HOME is unset, empty or relative. The app names
// the folder (the engine knows no product). Nothing is created here. Nothing, with `problem` saying
// why, when there is no user data home or `folderName` is not one plain folder name.
std::optional<std::filesystem::path> DefaultDataDirectory(std::string_view folderName, std::string& problem);

// Makes `folder` ready to hold persistent data: creates it (with its parents) when missing and
// checks that files can be made in it. False, with `problem` saying why ("something other than a
// folder is in its place", "it cannot be created: ...", "files cannot be made in it: ..."), when it
// cannot be used. Blocks on disk I/O: start-up only.
bool PrepareDataDirectory(const std::filesystem::path& folder, std::string& problem);

// What the app tells the device at start-up, from its command line.
struct DeviceSetup {
    std::string productName;                 // the product's name as people see it
    std::optional<SystemLanguage> language;  // --lang (already parsed); nothing: from the environment
    bool offline = false;                    // --offline: the internet is never reachable
    bool headless = false;                   // --headless: URLs are logged, nothing is started
    std::filesystem::path dataDirectory;     // a prepared folder; empty: nothing persists this run
};

class Device {
  public:
    // The desktop's opener, found on PATH.
    static constexpr const char* kUrlOpener = "xdg-open";

    Device() = default;
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Sets every fact from the command line, the language from `environment` unless `--lang`
    // gave one. Requests made so far (quit, vibrations, opened URLs) are kept.
    void Configure(const DeviceSetup& setup,
                   const LocaleEnvironment& environment = LocaleEnvironment::FromProcess());

    SystemLanguage GetSystemLanguage() const { return language_; }
    // As the app named it; empty until configured.
    std::string_view ProductName() const { return productName_; }
    InternetReachability GetInternetReachability() const;
    bool IsInternetReachable() const {
        return GetInternetReachability() != InternetReachability::NotReachable;
    }
    bool IsHeadless() const { return headless_; }
    // The persistent data folder; empty until configured, and when no usable folder was found.
    const std::filesystem::path& DataDirectory() const { return dataDirectory_; }

    // Asks the desktop to open `url` (a web page, a store page, a "mailto:" link). Refuses, logs
    // and returns false when the URL is empty, contains a control character, or starts with '-'
    // (the opener would take it for an option). An accepted URL is logged ("Open URL: <url>") and
    // recorded; headless, nothing is started. Otherwise the opener is started with an argument
    // vector (never a shell) and false is returned if it could not be started. Does not wait for
    // the opener: finished openers are reaped by later calls and by ReapFinishedOpeners.
    bool OpenUrl(std::string_view url);
    // Every URL accepted by OpenUrl, oldest first.
    std::span<const std::string> OpenedUrls() const { return openedUrls_; }
    // Collects openers that have exited, without waiting for the others. Costs nothing while none
    // runs.
    void ReapFinishedOpeners();
    // An opener was started and has not been collected yet.
    bool OpenerRunning() const { return !runningOpeners_.empty(); }

    // Raised with the URL when the opener could not be started (missing from PATH, say) or exited
    // with a failure (a status other than 0, or a signal), so that the app can show the address to
    // someone who can type it. Each failure is logged once, with the reason. A handler that throws
    // is logged and the others still run.
    MulticastDelegate<void(std::string_view)> urlNotOpened;

    // Asks the app to quit; the frame loop reads QuitRequested and stops.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Asks the device to vibrate for a short time. A desktop only counts the requests.
    void Vibrate() { ++vibrationRequests_; }
    std::uint64_t VibrationRequests() const { return vibrationRequests_; }

    // Back to the state of a new Device, with no listener (openers still running are reaped later,
    // not waited for).
    void Reset();

  private:
    std::string productName_;
    SystemLanguage language_ = SystemLanguage::Unknown;
    bool offline_ = false;
    bool headless_ = false;
    bool quitRequested_ = false;
    std::uint64_t vibrationRequests_ = 0;
    std::filesystem::path dataDirectory_;
    std::vector<std::string> openedUrls_;
    struct RunningOpener {
        pid_t pid;
        std::string url;
    };
    std::vector<RunningOpener> runningOpeners_;

    void ReportNotOpened(std::string_view url);
};

// The process-wide device.
Device& GetDevice();
// Resets the process-wide device (tests).
void ResetDevice();

}  // namespace platform
