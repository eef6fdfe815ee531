// The input-script reader, as --input-script reads a file. A script it accepts must write back
// line by line and read back as the same events; a refused one names a line. Seeds: written by
// scripts/fuzz.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "input_script.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzing::Require;
    using gloamward::app::ScriptedInputEvent;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<ScriptedInputEvent> events;
    std::string error;
    if (!gloamward::app::ParseInputScript(in, events, error)) {
        Require(events.empty(), "a refused script plays nothing");
        Require(error.rfind("line ", 0) == 0, "a refusal names its line: " + error);
        return 0;
    }
    std::string written;
    for (const ScriptedInputEvent& event : events)
        gloamward::app::AppendScriptLine(written, event);
    std::istringstream again(written);
    std::vector<ScriptedInputEvent> reread;
    Require(gloamward::app::ParseInputScript(again, reread, error), "a written script reads back: " + error);
    Require(reread == events, "a written script reads back as the same events");
    return 0;
}
