/*
 * Keeps an entry's texts in step with the table's languages by growing or shrinking the list one
 * text at a time.
 */
#include "localisation/translation_entry.h"

#include <utility>

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

TranslationEntry::TranslationEntry(std::string name, std::vector<std::string> texts)
    : name(std::move(name)), texts(std::move(texts)) {}

void TranslationEntry::AddTextLanguage() { texts.emplace_back(); }

void TranslationEntry::RemoveTextLanguage(int index) {
    // Later texts move down one index, so each entry must drop the same one.
    if (index < 0 || index >= NbLang()) return;
    texts.erase(texts.begin() + index);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::TranslationEntry, "Orvelle.Tools.TranslationEntry")
    .Field("name", &Orvelle::Tools::TranslationEntry::name)
    .Field("texts", &Orvelle::Tools::TranslationEntry::texts);
