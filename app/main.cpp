// gloamward: reads the command line, then runs the game (see game_app.cpp for the main loop).
#include "command_line.h"
#include "game_app.h"

int main(int argc, char** argv) {
    const gloamward::app::CommandLineResult parsed = gloamward::app::ParseCommandLine(argc, argv);
    if (!parsed.commandLine) return parsed.exitCode;
    return gloamward::app::RunGame(*parsed.commandLine);
}
