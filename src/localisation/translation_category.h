#pragma once
// `TranslationCategory`: a named group of translation entries, in authored order. Entry names are
// unique within a category; the merges below keep them so, and compare entries by name only (the
// entries given to a merge may be the category's own).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/translation_entry.h"

namespace platform {
template <class T>
struct ReflectionOf;
}  // namespace platform

namespace Orvelle::Tools {

class TranslationCategory {
  public:
    TranslationCategory() = default;
    explicit TranslationCategory(std::string name);
    TranslationCategory(std::string name, std::vector<TranslationEntry> entries);

    const std::string& Name() const { return name; }
    void SetName(std::string_view value) { name = value; }
    const std::vector<TranslationEntry>& Entries() const { return entries; }
    int NbEntries() const { return static_cast<int>(entries.size()); }

    // An entry of that name exists.
    bool ContainsEntry(const TranslationEntry& entry) const;
    // How many of `given` have the name of an entry here.
    int ContainsEntry(std::span<const TranslationEntry> given) const;

    // Appends the given entries whose names are new here; the others are left out. Earlier given
    // entries count as present for later ones.
    void MergeKeepPresent(std::span<const TranslationEntry> given);
    // Every given entry goes in: one whose name is present replaces that entry (the old one is
    // removed, the new one appended at the end), the others are appended.
    void MergeKeepNew(std::span<const TranslationEntry> given);

    // Every entry gets one more text, empty, at the end.
    void AddEntriesLanguage();
    // Every entry loses its text at `index`.
    void RemoveEntriesLanguage(int index);

  private:
    template <class>
    friend struct ::platform::ReflectionOf;  // the authored fields below
    // The entry of that name, or entries.end().
    std::vector<TranslationEntry>::const_iterator Find(std::string_view entryName) const;

    std::string name;
    std::vector<TranslationEntry> entries;
};

}  // namespace Orvelle::Tools
