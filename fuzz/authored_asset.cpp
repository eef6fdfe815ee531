// Data asset files (*.asset): the authored JSON reader under its limits, then the authored-file
// reader filling a registered class through reflection, through the resource cache as the game
// loads them. Seeds: the shipped *.asset files.

#include <cstddef>
#include <cstdint>

#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "scratch_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::ScratchContent& content = fuzzing::ScratchContent::Get();
    platform::log::Capture quiet;
    platform::Engine::Get().Reset();
    content.Put("resources/Fuzz/Input.asset", data, size);
    platform::Resources::Load("Fuzz/Input");
    platform::Resources::Clear();
    return 0;
}
