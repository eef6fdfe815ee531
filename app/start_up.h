#pragma once
// Start-up, before the first frame, in this order:
//   1. the engine is told the product: the logger's program name and the content folder;
//   2. the command line is checked against the game, before anything is logged, so that a usage
//      error is the run's only line;
//   3. the device learns its facts, with the data folder, and the preferences are read from it.

#include <iosfwd>
#include <string_view>

#include "command_line.h"
#include "platform/device/preferences_store.h"

namespace gloamward::app {

// Step 1: names the program in the log and sets the content folder: --content, else the installed
// content beside the executable, else the source tree's. Logs nothing.
void TellTheEngineTheProduct(const CommandLine& options);

// Step 2: what only the game can answer, after step 1: a --lang that names no language the game
// knows, a --scene that does not exist, a --data-dir that cannot be used (it is created here when
// missing). Answers 0, or kUsageExitCode after one line on `err`. Logs nothing.
int CheckAgainstTheGame(const CommandLine& options, std::ostream& err);

// Step 3, after step 2: logs the content folder in use, configures the device (language, offline,
// headless, product name, data folder) and opens the preferences store on the data folder. The
// data folder is --data-dir, else the user's default one; a default that cannot be used is logged
// once, naming the folder and why, and the run goes on with nothing saved. A default that stands
// but cannot be written is said so once too; its preferences are read, and nothing is written.
void SetUpDeviceAndPreferences(const CommandLine& options, bool headless);

// The preference that keeps the last fullscreen choice: the int 1 for fullscreen, 0 for a window.
inline constexpr std::string_view kFullscreenPreference = "fullscreen";

// How a run starts, and what decided it (for the log): "--fullscreen", "--window", "the
// preferences" or "the default".
struct FullscreenChoice {
    bool fullscreen = false;
    const char* decidedBy = "the default";
};

// --fullscreen or --window, else the stored choice, else a window. A stored value other than the
// int 0 or 1 is named in a warning, left in the file, and means a window.
FullscreenChoice ChooseFullscreen(const CommandLine& options, const platform::PreferencesStore& preferences);

// Keeps a fullscreen switch in `preferences` and saves them at once, as a changed setting is.
void KeepFullscreen(bool fullscreen, platform::PreferencesStore& preferences);

}  // namespace gloamward::app
