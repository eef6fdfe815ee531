/*
 * Turns a bit position into its checked single-bit value and writes a mask out as text.
 */
#include "runtime/enum_mask.h"

#include <stdexcept>

namespace Orvelle::Tools::Property {

int EnumMask::Bit(int mask) {
    if (mask < 0 || mask > kMaxPosition) {
        throw std::out_of_range("EnumMask: bit position " + std::to_string(mask) + " is outside 0.." +
                                std::to_string(kMaxPosition));
    }
    // Position 30 gives 1073741824, the largest power of two an int holds.
    return 1 << mask;
}

std::string EnumMask::ToString(std::span<const std::string_view> names) const {
    std::string out;
    bool any = false;
    // The cap of 31 names keeps the shift below within that range.
    const size_t shown = names.size() < kMaxPosition + 1u ? names.size() : kMaxPosition + 1u;
    for (size_t i = 0; i < shown; ++i) {
        if ((flag & (1 << i)) == 0) continue;
        if (any) out += ", ";
        out += names[i];
        any = true;
    }
    // With three names, flag 8 matches none and gives "( ... )".
    return any ? out : "( ... )";
}

}  // namespace Orvelle::Tools::Property

GW_REFLECT(Orvelle::Tools::Property::EnumMask, "Orvelle.Tools.Property.EnumMask")
    .Field("flag", &Orvelle::Tools::Property::EnumMask::flag);
