#pragma once
// Authoring wrappers of the engine's layer numbers: `SortingLayerEnum` names a sorting layer of
// the drawables (drawable.h), `LayerMaskEnum` one of the 32 object layers. `index` is the entry's
// place in the authoring list; `id` is the number the engine uses.

#include <cstdint>

namespace Orvelle::Tools {

struct SortingLayerEnum {
    int32_t index = 0;
    int32_t id = 0;
};

struct LayerMaskEnum {
    int32_t index = 0;
    int32_t id = 0;

    // The mask with this layer's bit set; only the low five bits of `id` count.
    uint32_t BitMask() const { return uint32_t{1} << (static_cast<uint32_t>(id) & 31u); }
};

}  // namespace Orvelle::Tools
