#pragma once
// Percent-encoding of text for a URL: every byte but ASCII letters, digits and "-._~" becomes %XX.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string EscapeUrl(std::string_view text);
// The text a percent-encoded string stands for; nothing when a '%' is not followed by two hex
// digits.
std::optional<std::string> UnescapeUrl(std::string_view text);

}  // namespace platform
