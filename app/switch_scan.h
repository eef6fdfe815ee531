#pragma once
// `--switch-scan SECONDS`: single-switch play. The seconds between the focus ring's scan steps are
// a plain decimal number ("2", "1.5") from kShortestScan to kLongestScan: quicker than a child can
// react is no use, and a ring that waits minutes looks broken.

#include <optional>
#include <string_view>

namespace gloamward::app {

inline constexpr float kShortestScan = 0.25f;
inline constexpr float kLongestScan = 60.0f;
// What a refused value is not, for the one line that names it.
inline constexpr const char* kScanSecondsRule = "is not a number of seconds from 0.25 to 60";

// The seconds of `text`, or nothing when it is not such a number.
std::optional<float> ScanSeconds(std::string_view text);

}  // namespace gloamward::app
