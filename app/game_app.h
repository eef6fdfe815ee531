#pragma once
// Runs the game with the options of one command line; answers the process exit code.

#include "command_line.h"

namespace gloamward::app {

int RunGame(const CommandLine& options);

}  // namespace gloamward::app
