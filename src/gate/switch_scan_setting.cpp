/*
 * Reads and writes the scan interval in the preferences, with one range test guarding both
 * directions. A value that fails it reads as 0, which means off, and is refused when storing. Each
 * successful store also raises a counter, so other code can notice a change by comparing counts.
 */
#include "gate/switch_scan_setting.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/device/preferences_store.h"

namespace Orvelle::Tools {
namespace {

uint32_t g_changes = 0;

}  // namespace

bool IsSwitchScanSetting(float seconds) {
    // Values between 0 and the shortest interval are refused, as is NaN, which fails every
    // comparison.
    return seconds == 0.0f || (seconds >= kShortestSwitchScan && seconds <= kLongestSwitchScan);
}

float StoredSwitchScan() {
    const platform::PreferencesStore& store = platform::GetPreferencesStore();
    if (!store.HasKey(kSwitchScanKey)) return 0.0f;
    // NaN as the fallback tells an unreadable value from a real 0; a missing key has already
    // returned without a warning.
    const float seconds = store.GetFloat(kSwitchScanKey, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(seconds)) {
        platform::log::Warning(fmt::format(
            "Preferences: '{}' is not a number of seconds; switch scanning is off", kSwitchScanKey));
        return 0.0f;
    }
    if (!IsSwitchScanSetting(seconds)) {
        platform::log::Warning(
            fmt::format("Preferences: '{}' is {}, not 0 or seconds from {} to {}; switch "
                        "scanning is off",
                        kSwitchScanKey, seconds, kShortestSwitchScan, kLongestSwitchScan));
        return 0.0f;
    }
    return seconds;
}

void StoreSwitchScan(float seconds) {
    if (!IsSwitchScanSetting(seconds)) {
        platform::log::Warning(
            fmt::format("Switch scanning: {} is not 0 or seconds from {} to {}; not stored", seconds,
                        kShortestSwitchScan, kLongestSwitchScan));
        return;
    }
    platform::PreferencesStore& store = platform::GetPreferencesStore();
    store.SetFloat(kSwitchScanKey, seconds);
    store.Save();
    // Counts stores, not differences: storing the same interval again raises it, a refused one
    // does not.
    ++g_changes;
}

uint32_t SwitchScanChanges() { return g_changes; }

}  // namespace Orvelle::Tools
