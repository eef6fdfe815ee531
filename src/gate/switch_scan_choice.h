#pragma once
// `SwitchScanChoice`: the parents' corner tile for single-switch scanning. Each Step (the tile's
// authored click) moves the stored interval (switch_scan_setting.h) on to the next of `choices`,
// after the last back to the first; a stored interval that is none of them moves on to the first
// choice above it. As a text replacer on the tile's label it fills the label's placeholder with
// the interval in the active language: the table's `offEntry` for 0, otherwise its `secondsEntry`
// (such as "{0} s") around the number, written with the language's `decimalMarkEntry`.
//
// The choices: off; 1.5 s for a child who knows the switch well and wants the ring to keep up;
// 3 s, time enough for a small child to see where the ring stands, decide and press; 5 s for a
// child still learning that the press does something, or who needs longer to move. Longer waits
// make a scene of twelve hiding places a round of a minute or more, which loses a child's
// attention; a parent who needs another pace has --switch-scan.
//
// The label is worked out on the first frame and after each step, never per frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/text_replacer_base.h"

namespace Orvelle::Tools {

class SwitchScanChoice : public TextReplacerBase {
  public:
    // Authored settings.
    std::vector<float> choices{0.0f, 1.5f, 3.0f, 5.0f};  // rising; each 0 or a scan interval
    // Entries of the shared translation table; a missing one reads "off", "{0} s" and ".".
    int32_t category = -1;
    int32_t offEntry = -1;
    int32_t secondsEntry = -1;
    int32_t decimalMarkEntry = -1;

    void Step();

    // The interval the label shows.
    float Seconds() const { return seconds_; }

    std::string_view ReplaceBy() const override { return replaceBy_; }
    void SetReplaceBy(std::string_view value) override { replaceBy_ = value; }
    void InitData() override;
    void UpdateReplace() override {}

  private:
    // The label's value for `seconds_`.
    void Describe();
    const std::string* Text(int32_t entry) const;

    float seconds_ = 0.0f;
    bool read_ = false;  // seconds_ holds the stored interval
    std::string replaceBy_;
};

}  // namespace Orvelle::Tools
