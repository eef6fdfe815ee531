#include "gate/unopened_address.h"

#include "platform/authoring/reflect.h"
#include "platform/device/device.h"

namespace Orvelle::Tools {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

using Listener = platform::Delegate<void(std::string_view)>;

}  // namespace

std::string UnopenedAddress::TypedAddress(std::string_view url) {
    constexpr std::string_view kMail = "mailto:";
    if (url.substr(0, kMail.size()) != kMail) return std::string(url);
    const std::string_view rest = url.substr(kMail.size());
    return PercentDecoded(rest.substr(0, rest.find('?')));
}

void UnopenedAddress::Show(std::string_view url) {
    if (platform::Text* text = address.Get()) text->text = TypedAddress(url);
    if (platform::SceneObject* shown = panel.Get()) shown->SetActive(true);
}

void UnopenedAddress::OnEnable() {
    platform::GetDevice().urlNotOpened.Add(Listener::Bind<&UnopenedAddress::Show>(this));
}

void UnopenedAddress::OnDisable() {
    platform::GetDevice().urlNotOpened.Remove(Listener::Bind<&UnopenedAddress::Show>(this));
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::UnopenedAddress, "Orvelle.Tools.UnopenedAddress", platform::Component)
    .Field("panel", &Orvelle::Tools::UnopenedAddress::panel)
    .Field("address", &Orvelle::Tools::UnopenedAddress::address);
