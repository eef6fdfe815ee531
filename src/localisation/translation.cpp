/*
 * Resolves a translation table and collects the object's text elements on creation, then looks up
 * and writes the chosen entry on each enable. The lookup asks the table for its active language
 * index every time.
 */
#include "localisation/translation.h"

#include <string>

#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"

namespace Orvelle::Tools {

void Translation::OnCreate() {
    // The static reference is shared by all instances, so one successful load serves them all;
    // after a failed load it stays null and the next creation tries again.
    if (tr.IsNull()) tr = platform::Resources::Load<TranslationAsset>(kTableName);
    if (translations.IsNull()) translations = tr;
    texts.clear();
    std::vector<platform::Text*> found;
    GetSceneObject().GetComponents(found);
    for (platform::Text* text : found)
        texts.emplace_back(text);
}

void Translation::OnEnable() {
    TranslationAsset* table = translations.Get();
    if (table == nullptr || category < 0 || entry < 0) return;
    // An active language that the table does not list gives index -1, hence a null result and an
    // empty text.
    const std::string* text = table->GetText(category, entry, table->GetActiveLangIndex());
    const std::string value = text != nullptr ? *text : std::string();
    // Writing a text calls no game code, so the list cannot change under the walk.
    for (const platform::Ref<platform::Text>& element : texts) {
        if (platform::Text* t = element.Get()) t->SetText(value);
    }
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::Translation, "Orvelle.Tools.Translation", platform::Component)
    .Field("translations", &Orvelle::Tools::Translation::translations)
    .Field("category", &Orvelle::Tools::Translation::category)
    .Field("entry", &Orvelle::Tools::Translation::entry);
