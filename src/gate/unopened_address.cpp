/*
 * Keeps Show subscribed to the device's urlNotOpened list while the component is enabled; each
 * report is reduced by TypedAddress to its text before the panel appears.
 */
#include "gate/unopened_address.h"

#include "platform/authoring/reflect.h"
#include "platform/device/device.h"
#include "platform/web/url_escape.h"

namespace Orvelle::Tools {
namespace {

using Listener = platform::Delegate<void(std::string_view)>;

}  // namespace

std::string UnopenedAddress::TypedAddress(std::string_view url) {
    constexpr std::string_view kMail = "mailto:";
    if (url.substr(0, kMail.size()) != kMail) return std::string(url);
    const std::string_view rest = url.substr(kMail.size());
    // Cut before decoding, so an encoded %3F stays part of the address: "mailto:jo%2Bx?subject=Hi"
    // leaves "jo%2Bx", decoded below to "jo+x". Without a '?', find gives npos and the whole rest
    // is kept.
    const std::string_view address = rest.substr(0, rest.find('?'));
    return platform::UnescapeUrl(address).value_or(std::string(address));
}

void UnopenedAddress::Show(std::string_view url) {
    // Each reference is tested on its own: with no text set, the panel still opens.
    if (platform::Text* text = address.Get()) text->text = TypedAddress(url);
    if (platform::SceneObject* shown = panel.Get()) shown->SetActive(true);
}

void UnopenedAddress::OnEnable() {
    platform::GetDevice().urlNotOpened.Add(Listener::Bind<&UnopenedAddress::Show>(this));
}

void UnopenedAddress::OnDisable() {
    // Must bind the same method and object as OnEnable, since removal goes by equality.
    platform::GetDevice().urlNotOpened.Remove(Listener::Bind<&UnopenedAddress::Show>(this));
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::UnopenedAddress, "Orvelle.Tools.UnopenedAddress", platform::Component)
    .Field("panel", &Orvelle::Tools::UnopenedAddress::panel)
    .Field("address", &Orvelle::Tools::UnopenedAddress::address);
