#include "start_up.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/preferences_store.h"
#include "product.h"

namespace gloamward::app {
namespace {

using platform::log::Quoted;

// The content folder when --content names none: an installed game's, beside the executable
// (<prefix>/bin/<program> reads <prefix>/share/<program>/content), else the source tree's that the
// build names. The installed one comes first, so that an installed game never reads a source tree
// that happens to be still there.
std::filesystem::path BuiltInContentDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            exe.parent_path().parent_path() / "share" / kProgramName / "content";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return GLOAMWARD_CONTENT_DIR;
}

// Where the run keeps its data.
struct DataFolder {
    std::filesystem::path path;  // empty: nowhere, nothing persists
    bool writable = true;        // false: the stored preferences are read, nothing is written
};

// --data-dir when given (checked by CheckAgainstTheGame), else the user's default folder. A default
// that stands but cannot be written is still read, so that the stored preferences hold; one that
// cannot be used at all is none. Either is said in one line.
DataFolder UsableDataFolder(const CommandLine& options) {
    if (!options.dataDir.empty()) return {options.dataDir};
    std::string problem;
    const std::optional<std::filesystem::path> folder = platform::DefaultDataDirectory(kProgramName, problem);
    if (!folder) {
        platform::log::Warning(fmt::format("No data folder ({}); nothing is saved this run", problem));
        return {};
    }
    if (!platform::PrepareDataDirectory(*folder, problem)) {
        std::error_code error;
        if (std::filesystem::is_directory(*folder, error)) {
            platform::log::Warning(
                fmt::format("Data folder {} is read-only: {}; its preferences are read, but nothing is "
                            "saved this run",
                            Quoted(folder->string()), problem));
            return {*folder, false};
        }
        platform::log::Warning(fmt::format("Data folder {} cannot be used: {}; nothing is saved this run",
                                           Quoted(folder->string()), problem));
        return {};
    }
    return {*folder};
}

}  // namespace

void TellTheEngineTheProduct(const CommandLine& options) {
    platform::log::SetProgramName(kProgramName);
    platform::Resources::SetContentRoot(options.contentDir.empty() ? BuiltInContentDir()
                                                                   : options.contentDir);
}

int CheckAgainstTheGame(const CommandLine& options, std::ostream& err) {
    if (!options.lang.empty() && !platform::ParseLanguageCode(options.lang)) {
        return ReportUsageError(err, "--lang: " + Quoted(options.lang) + " is not a language the game knows");
    }
    if (!options.scene.empty() && !platform::SceneLoading::SceneExists(options.scene)) {
        return ReportUsageError(err, "--scene: no scene named " + Quoted(options.scene));
    }
    if (std::string problem;
        !options.dataDir.empty() && !platform::PrepareDataDirectory(options.dataDir, problem)) {
        return ReportUsageError(
            err, "--data-dir: " + Quoted(options.dataDir.string()) + " cannot be used: " + problem);
    }
    return 0;
}

void SetUpDeviceAndPreferences(const CommandLine& options, bool headless) {
    platform::log::Info("Content folder " + Quoted(platform::Resources::ContentRoot().string()));
    platform::DeviceSetup setup;
    setup.productName = kProductName;
    if (!options.lang.empty()) setup.language = platform::ParseLanguageCode(options.lang);
    setup.offline = options.offline;
    setup.headless = headless;
    const DataFolder data = UsableDataFolder(options);
    // The device's folder is for what the game writes (downloads): none when it is read-only.
    if (data.writable) setup.dataDirectory = data.path;
    platform::GetDevice().Configure(setup);

    // Read before the first scene, so the game starts from the saved preferences. A corrupt file
    // is kept aside (or left as it is, read-only) and logged by the store itself.
    using Access = platform::PreferencesStore::Access;
    if (!data.path.empty())
        platform::GetPreferencesStore().Open(data.path, data.writable ? Access::ReadWrite : Access::ReadOnly);
}

FullscreenChoice ChooseFullscreen(const CommandLine& options, const platform::PreferencesStore& preferences) {
    if (options.fullscreen) return {*options.fullscreen, *options.fullscreen ? "--fullscreen" : "--window"};
    if (!preferences.HasKey(kFullscreenPreference)) return {};
    const int stored = preferences.GetInt(kFullscreenPreference, -1);
    if (stored == 0 || stored == 1) return {stored == 1, "the preferences"};
    platform::log::Warning(
        fmt::format("Preference {} is not 0 or 1 (0 is a window, 1 fullscreen); the game "
                    "starts in a window",
                    Quoted(std::string(kFullscreenPreference))));
    return {};
}

void KeepFullscreen(bool fullscreen, platform::PreferencesStore& preferences) {
    preferences.SetInt(kFullscreenPreference, fullscreen ? 1 : 0);
    // A store without a folder has nowhere to write; a read-only one says nothing for changes.
    if (!preferences.FilePath().empty()) preferences.Save();
}

}  // namespace gloamward::app
