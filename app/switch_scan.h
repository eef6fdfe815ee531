#pragma once
// `--switch-scan SECONDS`: single-switch play. The seconds between the focus ring's scan steps are
// a plain decimal number ("2", "1.5") from kShortestScan to kLongestScan, the reach of the
// parents' own setting.

#include <optional>
#include <string_view>

#include "gate/switch_scan_setting.h"

namespace gloamward::app {

inline constexpr float kShortestScan = Orvelle::Tools::kShortestSwitchScan;
inline constexpr float kLongestScan = Orvelle::Tools::kLongestSwitchScan;
// What a refused value is not, for the one line that names it.
inline constexpr const char* kScanSecondsRule = "is not a number of seconds from 0.25 to 60";

// The seconds of `text`, or nothing when it is not such a number.
std::optional<float> ScanSeconds(std::string_view text);

}  // namespace gloamward::app
