#pragma once
// Outside text (UTF-8 of unknown quality) as code points, and code points back as UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the code points of `text` to `out`. Every malformed piece (a truncated sequence, a
// lone continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a byte that never
// starts a sequence) reads as one U+FFFD, and nothing past the end of `text` is read.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

// Appends `codePoint` (a valid scalar value) to `out` as UTF-8.
void AppendUtf8(char32_t codePoint, std::string& out);

}  // namespace platform::text
