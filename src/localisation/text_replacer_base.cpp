/*
 * Rebuilds a text each frame by passing it through a chain of placeholder substitutions.
 * OnFirstFrame elects one replacer to own the chain and the authored text; OnAfterFrame then runs
 * on that one, starting from the authored text so that placeholders are still there to be found.
 * Each step reads one buffer, writes the other and swaps them.
 */
#include "localisation/text_replacer_base.h"

#include <algorithm>

#include "platform/authoring/reflect.h"
#include "platform/core/component_lifecycle.h"
#include "runtime/game_actions.h"

namespace Orvelle::Tools {

void TextReplacerBase::ReplaceAll(std::string_view text, std::string_view placeholder, std::string_view value,
                                  std::string& out) {
    out.clear();
    if (placeholder.empty()) {
        out.append(text);
        return;
    }
    size_t from = 0;
    // The search resumes behind the placeholder in the source, so inserted values are not scanned
    // again: "{0}-{0}" with the value "{0}a" ends as "{0}a-{0}a".
    for (size_t at = text.find(placeholder); at != std::string_view::npos;
         at = text.find(placeholder, from)) {
        out.append(text.substr(from, at - from));
        out.append(value);
        from = at + placeholder.size();
    }
    out.append(text.substr(from));
}

void TextReplacerBase::OnFirstFrame() {
    const std::vector<TextReplacerBase*> found =
        GameActions::GetComponentsHierarchy<TextReplacerBase>(&GetSceneObject());
    // Only replacers that have already had their first frame can have isFirst set, so the earliest
    // one in a hierarchy wins.
    isFirst = std::none_of(found.begin(), found.end(),
                           [this](const TextReplacerBase* other) { return other != this && other->isFirst; });
    area = GetComponent<platform::Text>();
    if (isFirst) {
        if (const platform::Text* text = area.Get()) initialText = text->text;
        replacers.clear();
        for (TextReplacerBase* other : found) {
            if (other != this) replacers.emplace_back(other);
        }
    }
    InitData();
}

void TextReplacerBase::Apply(const TextReplacerBase& replacer, std::string_view from) {
    ReplaceAll(from, replacer.toReplace, replacer.ReplaceBy(), spare_);
    // ReplaceAll must not write into its own source, so the result lands in spare_ and becomes
    // built_ by the swap, which keeps both allocations for reuse.
    built_.swap(spare_);
}

void TextReplacerBase::OnAfterFrame() {
    if (!isFirst) return;
    // What the replacers destroy stays in memory until this walk ends.
    const platform::LifecycleWalk walk;
    const platform::Ref<TextReplacerBase> self(this);
    UpdateReplace();
    // UpdateReplace may have destroyed this component, after which its members must not be used
    // for the rebuild.
    if (self.IsNull()) return;
    Apply(*this, initialText);
    for (size_t i = 0; i < replacers.size(); ++i) {
        TextReplacerBase* other = replacers[i].Get();
        if (other == nullptr) continue;
        platform::ComponentLifecycle::Guarded(*other, "UpdateReplace", [other] { other->UpdateReplace(); });
        if (self.IsNull()) return;
        // The reference is read again because the update may have destroyed that replacer. One
        // whose update threw is still applied, with the value it holds.
        if (const TextReplacerBase* still = replacers[i].Get()) Apply(*still, built_);
    }
    if (platform::Text* text = area.Get()) text->SetText(built_);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::TextReplacerBase, "Orvelle.Tools.TextReplacerBase", platform::Component)
    .Field("toReplace", &Orvelle::Tools::TextReplacerBase::toReplace)
    .Method("InitData", &Orvelle::Tools::TextReplacerBase::InitData)
    .Method("UpdateReplace", &Orvelle::Tools::TextReplacerBase::UpdateReplace);
