// The gloamward executable. For now it reads the command line and stops there.
#include "command_line.h"

int main(int argc, char** argv) {
    const gloamward::app::CommandLineResult result = gloamward::app::ParseCommandLine(argc, argv);
    return result.commandLine ? 0 : result.exitCode;
}
