#pragma once
// Functions on UTF-8 text.

#include <string>
#include <string_view>

namespace Orvelle::Tools::Extensions {

// `input` without its white-space characters, by the Unicode white-space class: the space
// separators (U+0020, U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000), the line and
// paragraph separators U+2028 and U+2029, and the controls U+0009 to U+000D and U+0085. Every other
// character keeps its place; bytes that are not valid UTF-8 are kept as they are.
std::string RemoveWhitespace(std::string_view input);

}  // namespace Orvelle::Tools::Extensions
