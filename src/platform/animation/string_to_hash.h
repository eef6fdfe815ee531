#pragma once
// `StringToHash`: the one hash of animation names (states, "Layer.State" paths, parameters).
// 32-bit FNV-1a of the text's bytes, as a signed int; stable across runs and machines, so a hash
// noted by game code matches what the state machine reports.

#include <cstdint>
#include <string_view>

namespace platform {

constexpr int StringToHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

}  // namespace platform
