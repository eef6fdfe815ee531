#pragma once
// `TextReplacer_Version`: fills its placeholder with the app's version, the text resource
// "version" of the built-in resources (which the build writes), read on its first frame. Line
// breaks at the end of the resource are left out; a missing resource gives an empty version.

#include <string>
#include <string_view>

#include "localisation/text_replacer_base.h"

namespace Orvelle::Tools {

class TextReplacer_Version : public TextReplacerBase {
  public:
    static constexpr const char* kVersionResource = "version";

    std::string replaceBy;

    std::string_view ReplaceBy() const override { return replaceBy; }
    void SetReplaceBy(std::string_view value) override { replaceBy = value; }
    void InitData() override;
    void UpdateReplace() override {}
};

}  // namespace Orvelle::Tools
