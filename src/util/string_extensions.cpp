#include "util/string_extensions.h"

#include <cstddef>
#include <cstdint>

namespace Orvelle::Tools::Extensions {
namespace {

bool IsWhiteSpace(char32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Decodes the well-formed UTF-8 sequence at `at` into `c` and returns its length; 0 when the bytes
// there are not one (a stray continuation byte, a truncated or overlong sequence, a surrogate).
size_t Decode(std::string_view s, size_t at, char32_t& c) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(at);
    size_t length;
    char32_t min;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string RemoveWhitespace(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    size_t at = 0;
    while (at < input.size()) {
        char32_t c = 0;
        const size_t length = Decode(input, at, c);
        if (length == 0) {
            out.push_back(input[at]);  // not UTF-8: kept, and decoding resumes at the next byte
            ++at;
            continue;
        }
        if (!IsWhiteSpace(c)) out.append(input, at, length);
        at += length;
    }
    return out;
}

}  // namespace Orvelle::Tools::Extensions
