/*
 * Loads the version text once, trims its end and stores it as the replacement value, which later
 * rebuilds reuse because UpdateReplace does nothing.
 */
#include "localisation/text_replacer_version.h"

#include <optional>

#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"

namespace Orvelle::Tools {

void TextReplacer_Version::InitData() {
    std::string version = platform::Resources::LoadText(kVersionResource).value_or(std::string());
    // Works from the back, so "1.2\r\n" loses the line feed, then the carriage return; line breaks
    // inside the text stay.
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r'))
        version.pop_back();
    SetReplaceBy(version);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::TextReplacer_Version, "Orvelle.Tools.TextReplacer_Version",
           Orvelle::Tools::TextReplacerBase)
    .Field("replaceBy", &Orvelle::Tools::TextReplacer_Version::replaceBy);
