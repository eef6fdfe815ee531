/*
 * Keeps a copy of the stored scan interval, moves it through the authored choices and turns it
 * into label text. InitData reads the stored value, and Step stores the next one; both end in
 * Describe, which rebuilds the text. Step depends on the choices being in rising order, which the
 * check registered at the end of the code tests.
 */
#include "gate/switch_scan_choice.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "gate/switch_scan_setting.h"
#include "localisation/translation.h"
#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"

namespace Orvelle::Tools {
namespace {

// Looks for a neighbour that is equal or smaller, so 0, 1.5, 1.5 fails just as 0, 3, 1.5 does. An
// empty list fails too.
bool RisingSettings(const std::vector<float>& choices) {
    return !choices.empty() && std::all_of(choices.begin(), choices.end(), IsSwitchScanSetting) &&
           std::adjacent_find(choices.begin(), choices.end(), std::greater_equal<float>()) == choices.end();
}

}  // namespace

void SwitchScanChoice::InitData() {
    seconds_ = StoredSwitchScan();
    read_ = true;
    Describe();
}

void SwitchScanChoice::Step() {
    // A click may come before the label's first InitData; without this the step would start from 0
    // instead of the stored interval.
    if (!read_) InitData();
    if (choices.empty()) return;
    // The first choice above the current one; past the last, the first.
    const auto above = std::upper_bound(choices.begin(), choices.end(), seconds_);
    // With the default choices, 1.5 moves to 3, a stored 2 also moves to 3, and 5 wraps round to
    // 0.
    seconds_ = above != choices.end() ? *above : choices.front();
    StoreSwitchScan(seconds_);
    Describe();
}

const std::string* SwitchScanChoice::Text(int32_t entry) const {
    if (category < 0 || entry < 0) return nullptr;
    // The table is loaded on first need into the shared reference, so later lookups reuse it.
    if (Translation::tr.IsNull())
        Translation::tr = platform::Resources::Load<TranslationAsset>(Translation::kTableName);
    TranslationAsset* table = Translation::tr.Get();
    return table != nullptr ? table->GetText(category, entry) : nullptr;
}

void SwitchScanChoice::Describe() {
    if (seconds_ == 0.0f) {
        const std::string* off = Text(offEntry);
        replaceBy_ = off != nullptr ? *off : "off";
        return;
    }
    const std::string* mark = Text(decimalMarkEntry);
    const std::string* pattern = Text(secondsEntry);
    // This format drops trailing zeros: 3 gives "3" and 1.5 gives "1.5", which becomes "1,5" when
    // the mark is a comma. With no mark entry the point stays.
    std::string number = fmt::format("{:g}", seconds_);
    if (const size_t point = number.find('.'); point != std::string::npos && mark != nullptr)
        number.replace(point, 1, *mark);
    ReplaceAll(pattern != nullptr ? *pattern : "{0} s", "{0}", number, replaceBy_);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::SwitchScanChoice, "Orvelle.Tools.SwitchScanChoice",
           Orvelle::Tools::TextReplacerBase)
    .Field("choices", &Orvelle::Tools::SwitchScanChoice::choices)
    .Field("category", &Orvelle::Tools::SwitchScanChoice::category)
    .Field("offEntry", &Orvelle::Tools::SwitchScanChoice::offEntry)
    .Field("secondsEntry", &Orvelle::Tools::SwitchScanChoice::secondsEntry)
    .Field("decimalMarkEntry", &Orvelle::Tools::SwitchScanChoice::decimalMarkEntry)
    .Check("choices", "rising intervals, each 0 or from 0.25 to 60 seconds",
           [](const Orvelle::Tools::SwitchScanChoice& c) {
               // Step's binary search gives a meaningful next choice only for a sorted list.
               return Orvelle::Tools::RisingSettings(c.choices);
           })
    .Method("Step", &Orvelle::Tools::SwitchScanChoice::Step);
