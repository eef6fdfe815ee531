#pragma once
// Runs the game with the options of one command line; answers the process exit code.

#include "command_line.h"

namespace gloamward::app {

// What a caller inside the program may change beyond the command line.
struct RunSettings {
    bool draw = true;  // false: nothing is drawn, not even off-screen (benchmarks of the game alone)
};

int RunGame(const CommandLine& options, const RunSettings& settings = {});

}  // namespace gloamward::app
