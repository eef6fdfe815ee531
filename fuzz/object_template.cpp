// Object template files (*.prefab): read and built detached, nested templates resolved against
// the shipped ones, then instantiated into a scene so that the copy and its hooks run.
// Seeds: the shipped *.prefab files.

#include <cstddef>
#include <cstdint>

#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "scratch_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::ScratchContent& content = fuzzing::ScratchContent::Get();
    platform::log::Capture quiet;
    platform::Engine& engine = platform::Engine::Get();
    engine.Reset();
    platform::SharedRandom().Seed(1);
    content.Put("resources/Fuzz/Input.prefab", data, size);
    if (const auto* loaded = platform::Resources::Load<platform::ObjectTemplate>("Fuzz/Input")) {
        loaded->Instantiate();
    }
    engine.Reset();
    platform::Resources::Clear();
    return 0;
}
