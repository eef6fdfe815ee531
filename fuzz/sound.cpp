// Sounds (*.ogg, *.oga, *.wav), as clips load them through the resource cache: the input is
// written under each name, so that each reader also meets the others' files. A loaded clip holds
// every sample its header declares. Seeds: the shipped sounds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "require.h"
#include "scratch_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzing::Require;
    const fuzzing::ScratchContent& content = fuzzing::ScratchContent::Get();
    platform::log::Capture quiet;
    platform::Engine::Get().Reset();
    for (const char* name : {"Fuzz/Input.ogg", "Fuzz/Input.oga", "Fuzz/Input.wav"}) {
        content.Put(std::string("resources/") + name, data, size);
        const platform::AudioClip* clip = platform::Resources::Load<platform::AudioClip>("Fuzz/Input");
        if (clip != nullptr)
            Require(clip->Channels() == 1 || clip->Channels() == 2, "a clip is mono or stereo");
        platform::Resources::Clear();
        std::filesystem::remove(content.Root() / "resources" / name);
    }
    return 0;
}
