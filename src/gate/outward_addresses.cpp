/*
 * Gives the rest of the app its outward addresses and checks the form of the authored ones. Get()
 * loads the settings asset by its path and falls back to an object whose addresses are all empty.
 * The predicates serve the field checks at the end, where an empty address passes as not set.
 */
#include "gate/outward_addresses.h"

#include <string_view>

#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"

namespace Orvelle::Tools {

static bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a text shorter than the prefix compares unequal
    // instead of being read past its end.
    return text.substr(0, prefix.size()) == prefix;
}

static bool IsWebAddress(std::string_view address) {
    const bool schemeOk = StartsWith(address, "https://") || StartsWith(address, "http://");
    return schemeOk && address.find_first_of(" \t\r\n") == std::string_view::npos;
}

static bool EmptyOrWebAddress(const std::string& address) { return address.empty() || IsWebAddress(address); }

// One plain address: something before and after a single '@', nothing a mail URL would take for
// its own syntax.
static bool EmptyOrMailAddress(const std::string& address) {
    if (address.empty()) return true;
    const auto at = address.find('@');
    // For "a@b", `at` is 1 and 2 < 3, so both sides hold something. "@b" fails at the first test,
    // "a@" because 2 < 2 is false, and "a@b@c" at the search for a second '@'.
    return at != 0 && at != std::string::npos && at + 1 < address.size() &&
           address.find('@', at + 1) == std::string::npos &&
           address.find_first_of(" \t\r\n?&#%:/") == std::string::npos;
}

const OutwardAddresses& OutwardAddresses::Get() {
    // Static, because a reference to it is returned and must outlive the call.
    static const OutwardAddresses none;
    const OutwardAddresses* settings = platform::Resources::Load<OutwardAddresses>(kResourcePath);
    return settings != nullptr ? *settings : none;
}

}  // namespace Orvelle::Tools

using Orvelle::Tools::OutwardAddresses;

GW_REFLECT(Orvelle::Tools::OutwardAddresses, "Orvelle.Tools.OutwardAddresses", platform::DataAsset)
    .Field("storePage", &OutwardAddresses::storePage)
    .Field("otherApps", &OutwardAddresses::otherApps)
    .Field("supportMail", &OutwardAddresses::supportMail)
    .Field("promotionServer", &OutwardAddresses::promotionServer)
    .Check("storePage", "empty, or an http:// or https:// address",
           [](const OutwardAddresses& a) { return Orvelle::Tools::EmptyOrWebAddress(a.storePage); })
    .Check("otherApps", "empty, or an http:// or https:// address",
           [](const OutwardAddresses& a) { return Orvelle::Tools::EmptyOrWebAddress(a.otherApps); })
    .Check("supportMail", "empty, or one mail address (name@host)",
           [](const OutwardAddresses& a) { return Orvelle::Tools::EmptyOrMailAddress(a.supportMail); })
    .Check("promotionServer", "empty, or an http:// or https:// address",
           [](const OutwardAddresses& a) { return Orvelle::Tools::EmptyOrWebAddress(a.promotionServer); });
