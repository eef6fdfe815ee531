#include "platform/text/line_breaks.h"

#include <algorithm>
#include <array>

namespace platform::text {

namespace {

// Punctuation that never starts a line (it closes what came before) ...
constexpr std::array<char32_t, 30> kNoLineStart = {
    U'!',      U'%',      U')',      U',',      U'.',      U':',      U';',      U'?',
    U']',      U'}',      U'\u3001', U'\u3002', U'\u3009', U'\u300B', U'\u300D', U'\u300F',
    U'\u3011', U'\u3015', U'\u30FB', U'\u30FC', U'\uFF01', U'\uFF09', U'\uFF0C', U'\uFF0E',
    U'\uFF1A', U'\uFF1B', U'\uFF1F', U'\uFF3D', U'\uFF5D', U'\u2026'};
// ... and punctuation that never ends one (it opens what comes after).
constexpr std::array<char32_t, 14> kNoLineEnd = {U'(',      U'[',      U'{',      U'\u3008', U'\u300A',
                                                 U'\u300C', U'\u300E', U'\u3010', U'\u3014', U'\uFF08',
                                                 U'\uFF3B', U'\uFF5B', U'\u2018', U'\u201C'};

// Small kana, which are read with the kana before them and so never start a line either.
constexpr std::array<char32_t, 30> kSmallKana = {
    U'\u3041', U'\u3043', U'\u3045', U'\u3047', U'\u3049', U'\u3063', U'\u3083', U'\u3085',
    U'\u3087', U'\u308E', U'\u3095', U'\u3096', U'\u30A1', U'\u30A3', U'\u30A5', U'\u30A7',
    U'\u30A9', U'\u30C3', U'\u30E3', U'\u30E5', U'\u30E7', U'\u30EE', U'\u30F5', U'\u30F6',
    U'\u31F0', U'\u31F1', U'\u31F2', U'\u31F3', U'\u31F4', U'\u31F5'};

template <size_t N>
bool In(const std::array<char32_t, N>& set, char32_t codePoint) {
    return std::find(set.begin(), set.end(), codePoint) != set.end();
}

}  // namespace

bool IsCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0x200D || (c >= 0x3099 && c <= 0x309A);
}

// The no-break space U+00A0 is left out, so it holds its neighbours together.
bool IsBreakingSpace(char32_t c) { return c == U' ' || c == 0x3000 || c == 0x200B; }

bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool MayBreakBefore(std::span<const char32_t> text, size_t at) {
    const char32_t before = text[at - 1];
    const char32_t after = text[at];
    if (IsBreakingSpace(after)) return false;  // the break comes after the whole run of spaces
    if (IsBreakingSpace(before)) return true;
    if (!BreaksAnywhere(before) && !BreaksAnywhere(after)) return false;
    return !In(kNoLineStart, after) && !In(kSmallKana, after) && !In(kNoLineEnd, before) &&
           !IsCombiningMark(after);
}

bool MaySplitBefore(std::span<const char32_t> text, size_t at) { return !IsCombiningMark(text[at]); }

}  // namespace platform::text
