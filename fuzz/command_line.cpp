// The command line. The input is the arguments, separated by NUL bytes. Whatever they are, the
// parser either gives options and writes nothing, or gives an exit code with its documented
// output: the option list for --help, exactly one line naming the culprit otherwise.
// Seeds: written by scripts/fuzz.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzing::Require;
    constexpr size_t kMaxArguments = 64;
    std::vector<std::string> arguments{"gloamward"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; !text.empty() && start <= text.size() && arguments.size() <= kMaxArguments;) {
        const size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    std::ostringstream out;
    std::ostringstream err;
    const gloamward::app::CommandLineResult result =
        gloamward::app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    if (result.commandLine) {
        Require(out.str().empty() && err.str().empty(), "a command line that runs printed something");
    } else if (result.exitCode == 0) {
        Require(!out.str().empty() && err.str().empty(), "--help printed no option list, or an error");
    } else {
        const std::string line = err.str();
        Require(result.exitCode == gloamward::app::kUsageExitCode, "a refusal with another exit code");
        Require(out.str().empty(), "a refused command line printed to standard output");
        Require(line.size() > 1 && line.find_first_of("\r\n") == line.size() - 1 && line.back() == '\n',
                "a refused command line did not print exactly one line: " + line);
    }
    return 0;
}
