#pragma once
// Runs the game with the options of one command line; answers the process exit code.

#include <cstdint>

#include "command_line.h"

namespace gloamward::app {

// What a caller inside the program may change beyond the command line.
struct RunSettings {
    bool draw = true;               // false: no renderer is installed, and nothing is drawn
    uint64_t* framesRun = nullptr;  // when set, receives the number of frames the run took
    bool quiet = false;             // true: the autoplay bot's last line is not printed
};

int RunGame(const CommandLine& options, const RunSettings& settings = {});

}  // namespace gloamward::app
