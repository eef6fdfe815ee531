#include "start_up.h"

#include <filesystem>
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

// --data-dir when given (checked by CheckAgainstTheGame), else the user's default folder; empty,
// after one line saying why, when the default cannot be used.
std::filesystem::path UsableDataDirectory(const CommandLine& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    std::string problem;
    const std::optional<std::filesystem::path> folder = platform::DefaultDataDirectory(kProgramName, problem);
    if (!folder) {
        platform::log::Warning(fmt::format("No data folder ({}); nothing is saved this run", problem));
        return {};
    }
    if (!platform::PrepareDataDirectory(*folder, problem)) {
        platform::log::Warning(fmt::format("Data folder {} cannot be used: {}; nothing is saved this run",
                                           Quoted(folder->string()), problem));
        return {};
    }
    return *folder;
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
    setup.dataDirectory = UsableDataDirectory(options);
    platform::GetDevice().Configure(setup);

    // Read before the first scene, so the game starts from the saved preferences. A corrupt file
    // is kept aside and logged by the store itself.
    if (!setup.dataDirectory.empty()) platform::GetPreferencesStore().Open(setup.dataDirectory);
}

}  // namespace gloamward::app
