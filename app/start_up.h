#pragma once
// Start-up, before the first frame, in this order:
//   1. the engine is told the product: the logger's program name and the content folder;
//   2. the command line is checked against the game, before anything is logged, so that a usage
//      error is the run's only line;
//   3. the device learns its facts, with the data folder, and the preferences are read from it.

#include <iosfwd>

#include "command_line.h"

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

}  // namespace gloamward::app
