#pragma once
// `UnopenedAddress`: when the device cannot open an address (no opener on this desktop, or the
// opener failed), shows it to the parent on a panel, as a line they can type elsewhere. A mail
// link shows the bare mail address rather than the whole "mailto:" URL.
//
// It listens while its own object is enabled (the parents' corner, where every outward link
// starts), and shows `panel` with `address` reading the address. Nothing runs per frame.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace Orvelle::Tools {

class UnopenedAddress : public platform::Component {
  public:
    // Authored settings.
    platform::Ref<platform::SceneObject> panel;  // shown when an address could not be opened
    platform::Ref<platform::Text> address;       // where the address is written

    // What a parent would type for `url`: a mail link's percent-decoded address, anything else as is.
    static std::string TypedAddress(std::string_view url);

    // The device's report.
    void Show(std::string_view url);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Orvelle::Tools
