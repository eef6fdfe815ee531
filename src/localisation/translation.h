#pragma once
// `Translation`: writes one entry of the translation table, in the active language, into the text
// elements on its own scene object, each time it is enabled. An element that stays enabled keeps
// its text.
//
// The table is `translations` when authored, otherwise the shared table: the data asset
// "TranslationsAsset" of the built-in resources, loaded by the first Translation created without
// one. With no table, or with a negative category or entry, the texts stay as authored; an index
// past the end of the table writes an empty text.

#include <cstdint>
#include <vector>

#include "localisation/translation_asset.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace Orvelle::Tools {

class Translation : public platform::Component {
  public:
    // The resource path of the shared table.
    static constexpr const char* kTableName = "TranslationsAsset";

    // The shared table, once loaded.
    static inline platform::Ref<TranslationAsset> tr;

    // Authored settings.
    platform::Ref<TranslationAsset> translations;  // none: the shared table
    int32_t category = -1;
    int32_t entry = -1;

    // The text elements on its own object, collected on creation.
    std::vector<platform::Ref<platform::Text>> texts;

  protected:
    void OnCreate() override;
    // Subclasses that extend it call this version.
    void OnEnable() override;
};

}  // namespace Orvelle::Tools
