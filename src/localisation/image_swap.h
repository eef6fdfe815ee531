#pragma once
// `ImageSwap`: shows, each time it is enabled, the picture authored for the device's system
// language on the image of its own scene object: the first entry of that language; without one,
// the last English entry; without an English one, the first entry. No entries leave the image as
// it is.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/device/device.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

namespace Orvelle::Tools {

class ImageSwap : public platform::Component {
  public:
    struct ImgLang {
        platform::Ref<platform::Sprite> sprite;
        platform::SystemLanguage lang = platform::SystemLanguage::English;
    };

    // Authored settings.
    std::vector<ImgLang> Traduction;

    platform::Ref<platform::Image> refer;  // the image on its own object (found by Init)
    bool init = false;

    void Init();

  protected:
    void OnEnable() override;
};

}  // namespace Orvelle::Tools
