// Pictures (*.png, *.svg), as sprites load and decode them through the resource cache: the input is
// written under both names, so that each reader also meets the other's files. A picture either
// decodes to its declared size or is broken (drawn as the placeholder); nothing else. Seeds: the
// shipped pictures.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "require.h"
#include "scratch_content.h"

// SDL keeps each thread's last error in a buffer made on first use, which would read as a leak of
// the first input that sets one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_ClearError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzing::Require;
    const fuzzing::ScratchContent& content = fuzzing::ScratchContent::Get();
    platform::log::Capture quiet;
    platform::Engine::Get().Reset();
    for (const char* name : {"Fuzz/Input.png", "Fuzz/Input.svg"}) {
        content.Put(std::string("resources/") + name, data, size);
        const platform::Sprite* sprite = platform::Resources::Load<platform::Sprite>("Fuzz/Input");
        if (sprite != nullptr) {
            const std::vector<uint8_t>& pixels = sprite->Pixels();
            Require(pixels.empty() || pixels.size() == static_cast<size_t>(sprite->Width()) *
                                                           static_cast<size_t>(sprite->Height()) * 4,
                    std::string("decoded pixels fit the sprite's size: ") + name);
        }
        platform::Resources::Clear();
        std::filesystem::remove(content.Root() / "resources" / name);
    }
    return 0;
}
