#pragma once
// The single-switch scanning interval that the parents choose in their corner: the seconds between
// the focus ring's scan steps, 0 for no scanning. It persists in the preferences store under
// "switchscan" as a float and is saved as soon as it changes.
//
// The app's focus ring reads it at start-up and again whenever SwitchScanChanges() moves on, which
// costs a comparison per frame and nothing else.

#include <cstdint>

namespace Orvelle::Tools {

inline constexpr const char* kSwitchScanKey = "switchscan";
// Quicker than a child can react is no use, and a ring that waits minutes looks broken.
inline constexpr float kShortestSwitchScan = 0.25f;
inline constexpr float kLongestSwitchScan = 60.0f;

// 0 (off), or seconds from kShortestSwitchScan to kLongestSwitchScan.
bool IsSwitchScanSetting(float seconds);

// The stored interval; 0 when none is stored. A stored value that is not such a setting (another
// type, a number out of reach) counts as 0, is logged as a warning naming it, and stays in the
// store until the parents choose again.
float StoredSwitchScan();

// Stores and saves `seconds` (a setting as above; anything else is refused with a warning) and
// moves SwitchScanChanges() on.
void StoreSwitchScan(float seconds);

// Moves on by one each time the stored interval changes in this run.
uint32_t SwitchScanChanges();

}  // namespace Orvelle::Tools
