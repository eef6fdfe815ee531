/*
 * Finds, counts and merges the entries of one named category, and passes a change in the table's
 * languages on to each of them. Every name comparison goes through `Find`, a linear scan, so a
 * merge costs roughly the entries held times the entries given. Both merges first detach the given
 * span from the category's own list, then handle the given entries one at a time, each seeing the
 * result of those before it.
 */
#include "localisation/translation_category.h"

#include <algorithm>
#include <utility>

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {
namespace {

// `given` itself, or a copy of it when it lies inside `entries` (a merge changes that list).
std::vector<TranslationEntry> Detached(std::span<const TranslationEntry> given,
                                       const std::vector<TranslationEntry>& entries) {
    // The addresses tell: the span counts as the category's own when its first element lies in the
    // storage of `entries`.
    const bool inside =
        !given.empty() && given.data() >= entries.data() && given.data() < entries.data() + entries.size();
    // An empty result means that the caller can read `given` directly; it is not an empty merge.
    return inside ? std::vector<TranslationEntry>(given.begin(), given.end())
                  : std::vector<TranslationEntry>{};
}

}  // namespace

TranslationCategory::TranslationCategory(std::string name) : name(std::move(name)) {}

TranslationCategory::TranslationCategory(std::string name, std::vector<TranslationEntry> entries)
    : name(std::move(name)), entries(std::move(entries)) {}

std::vector<TranslationEntry>::const_iterator TranslationCategory::Find(std::string_view entryName) const {
    return std::find_if(entries.begin(), entries.end(),
                        [entryName](const TranslationEntry& e) { return e.Name() == entryName; });
}

bool TranslationCategory::ContainsEntry(const TranslationEntry& entry) const {
    return Find(entry.Name()) != entries.end();
}

int TranslationCategory::ContainsEntry(std::span<const TranslationEntry> given) const {
    return static_cast<int>(std::count_if(given.begin(), given.end(),
                                          [this](const TranslationEntry& e) { return ContainsEntry(e); }));
}

void TranslationCategory::MergeKeepPresent(std::span<const TranslationEntry> given) {
    const std::vector<TranslationEntry> copy = Detached(given, entries);
    // Without the copy, appending could reallocate `entries` and erasing would shift it, while the
    // loop still reads `given` from there.
    if (!copy.empty()) given = copy;
    for (const TranslationEntry& entry : given) {
        if (!ContainsEntry(entry)) entries.push_back(entry);
    }
}

void TranslationCategory::MergeKeepNew(std::span<const TranslationEntry> given) {
    const std::vector<TranslationEntry> copy = Detached(given, entries);
    if (!copy.empty()) given = copy;
    for (const TranslationEntry& entry : given) {
        // Entries A, B, C given a new B end as A, C, B. If `given` repeats a name, its last entry
        // stays.
        if (const auto present = Find(entry.Name()); present != entries.end()) entries.erase(present);
        entries.push_back(entry);
    }
}

void TranslationCategory::AddEntriesLanguage() {
    for (TranslationEntry& entry : entries)
        entry.AddTextLanguage();
}

void TranslationCategory::RemoveEntriesLanguage(int index) {
    for (TranslationEntry& entry : entries)
        entry.RemoveTextLanguage(index);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::TranslationCategory, "Orvelle.Tools.TranslationCategory")
    .Field("name", &Orvelle::Tools::TranslationCategory::name)
    .Field("entries", &Orvelle::Tools::TranslationCategory::entries);
