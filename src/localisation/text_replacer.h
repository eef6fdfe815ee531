#pragma once
// `TextReplacer`: fills its placeholder with a fixed, authored string.

#include <string>
#include <string_view>

#include "localisation/text_replacer_base.h"

namespace Orvelle::Tools {

class TextReplacer : public TextReplacerBase {
  public:
    // Authored settings.
    std::string replaceBy;

    std::string_view ReplaceBy() const override { return replaceBy; }
    void SetReplaceBy(std::string_view value) override { replaceBy = value; }
    void InitData() override {}
    void UpdateReplace() override {}
};

}  // namespace Orvelle::Tools
