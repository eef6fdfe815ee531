/*
 * Shows the sprite that fits the device language whenever the component is enabled, looking up its
 * Image once and keeping the reference. The choice falls back from the system language to English,
 * then to the first entry.
 */
#include "localisation/image_swap.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

void ImageSwap::Init() {
    refer = GetComponent<platform::Image>();
    init = true;
}

void ImageSwap::OnEnable() {
    if (!init) Init();
    // Without entries the image keeps its current sprite; this also guarantees that front() below
    // has an element.
    if (Traduction.empty()) return;
    const platform::SystemLanguage system = platform::GetDevice().GetSystemLanguage();
    const ImgLang* shown = nullptr;
    for (const ImgLang& candidate : Traduction) {
        if (candidate.lang == system) {
            shown = &candidate;
            break;
        }
    }
    if (shown == nullptr) {
        for (const ImgLang& candidate : Traduction) {
            if (candidate.lang == platform::SystemLanguage::English) shown = &candidate;
        }
    }
    if (shown == nullptr) shown = &Traduction.front();
    // Nothing happens when the object has no Image.
    if (platform::Image* image = refer.Get()) image->sprite = shown->sprite;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::ImageSwap::ImgLang, "Orvelle.Tools.ImageSwap.ImgLang")
    .Field("sprite", &Orvelle::Tools::ImageSwap::ImgLang::sprite)
    .Field("lang", &Orvelle::Tools::ImageSwap::ImgLang::lang)
    .Check("lang", "a language code from 0 to 42", [](const Orvelle::Tools::ImageSwap::ImgLang& entry) {
        // The stored value may be a number that names no language, so it is converted back and
        // checked.
        return platform::SystemLanguageFromValue(static_cast<int>(entry.lang)).has_value();
    });

GW_REFLECT(Orvelle::Tools::ImageSwap, "Orvelle.Tools.ImageSwap", platform::Component)
    .Field("Traduction", &Orvelle::Tools::ImageSwap::Traduction)
    .Method("Init", &Orvelle::Tools::ImageSwap::Init);
