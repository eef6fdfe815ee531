#pragma once
// Where a line of text may end. Words break at spaces; Chinese and Japanese, written without
// spaces, may break between any two characters, except before closing and after opening
// punctuation ("找到幽灵！" never starts a line with "！") and before small kana. A word too long
// for a line is split between characters (the last resort: a text block shrinks it first), never
// before a combining mark, which belongs to the letter before it.

#include <cstddef>
#include <span>

namespace platform::text {

// Spaces that a line may break at and that vanish at the break (not the no-break space).
bool IsBreakingSpace(char32_t codePoint);
// Han, kana, Hangul and the full-width forms: scripts that may break between any two characters.
bool BreaksAnywhere(char32_t codePoint);
// A mark drawn onto the character before it (an accent, a variation selector, a joiner).
bool IsCombiningMark(char32_t codePoint);
// Whether a line may end before `text[at]` (0 < at < size) in ordinary wrapping.
bool MayBreakBefore(std::span<const char32_t> text, size_t at);
// Whether an over-long word may be split before `text[at]` (0 < at < size).
bool MaySplitBefore(std::span<const char32_t> text, size_t at);

}  // namespace platform::text
