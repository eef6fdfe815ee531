/*
 * Looks up texts in the active language and carries out the table's edits. A lookup turns the
 * device's language into a listed one, then into a position in `langs`, which picks the text
 * inside an entry; a position of -1 ends in a null result. Language edits change `langs` and the
 * entries of the categories together, because the two are tied only by position. The predicates
 * near the end test the table's rules and are registered as checks on its authored fields.
 */
#include "localisation/translation_asset.h"

#include <algorithm>
#include <set>

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"

namespace Orvelle::Tools {

using Language = TranslationAsset::Language;

Language TranslationAsset::GetActiveLang() {
    // A cached Unknown does not count, so that result is worked out again on the next call.
    if (cached && cachedLang != Language::Unknown) return cachedLang;
    const Language system = platform::GetDevice().GetSystemLanguage();
    const auto lists = [this](Language language) {
        return std::find(langs.begin(), langs.end(), language) != langs.end();
    };
    Language result = Language::English;
    if (lists(system)) {
        result = system;
    } else if (lists(Language::Chinese) &&
               (system == Language::ChineseSimplified || system == Language::ChineseTraditional)) {
        // Covers both scripts. The reverse below is narrower: a device in ChineseTraditional with
        // only ChineseSimplified listed matches neither branch and gets English.
        result = Language::Chinese;
    } else if (lists(Language::ChineseSimplified) && system == Language::Chinese) {
        result = Language::ChineseSimplified;
    }
    // A device language of Unknown falls back silently, as there is no language to name in the
    // message.
    if (result != system && system != Language::Unknown) {
        platform::log::Info("Translations: language '" + std::string(platform::SystemLanguageName(system)) +
                            "' has no texts; using '" + std::string(platform::SystemLanguageName(result)) +
                            "'");
    }
    // The language is cached rather than its position, because removing another language can shift
    // the position.
    cachedLang = result;
    cached = true;
    return result;
}

int TranslationAsset::GetActiveLangIndex() {
    const Language active = GetActiveLang();
    const auto found = std::find(langs.begin(), langs.end(), active);
    // -1 arises when English was the fallback without being listed, or when the cached language
    // has since been removed.
    return found == langs.end() ? -1 : static_cast<int>(found - langs.begin());
}

const std::string* TranslationAsset::GetText(int category, int entry, int lang) const {
    // Negative indexes must be turned away before the casts to size_t below, which would make them
    // huge. This also catches the -1 of an unlisted active language.
    if (category < 0 || entry < 0 || lang < 0 || category >= static_cast<int>(categories.size()))
        return nullptr;
    const TranslationCategory& c = categories[static_cast<size_t>(category)];
    if (entry >= c.NbEntries()) return nullptr;
    const TranslationEntry& e = c.Entries()[static_cast<size_t>(entry)];
    // Measured against the entry's own texts rather than `langs`, so the access stays within the
    // entry.
    if (lang >= e.NbLang()) return nullptr;
    return &e.Text()[static_cast<size_t>(lang)];
}

const std::string* TranslationAsset::GetText(int category, int entry) {
    return GetText(category, entry, GetActiveLangIndex());
}

TranslationCategory* TranslationAsset::FindCategory(std::string_view name) {
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [name](const TranslationCategory& c) { return c.Name() == name; });
    // The pointer leads into the vector's storage; adding or removing a category can invalidate
    // it.
    return found == categories.end() ? nullptr : &*found;
}

const TranslationCategory* TranslationAsset::FindCategory(std::string_view name) const {
    // Casting const away is sound because the other overload only searches, and the result is
    // const again.
    return const_cast<TranslationAsset*>(this)->FindCategory(name);
}

bool TranslationAsset::AddCategory(std::string_view name) {
    // The default name is put in before the duplicate test, so a second unnamed category is
    // refused while "Category" exists.
    if (name.empty()) name = "Category";
    if (FindCategory(name) != nullptr) return false;
    categories.emplace_back(std::string(name));
    return true;
}

bool TranslationAsset::RemoveCategory(std::string_view name) {
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [name](const TranslationCategory& c) { return c.Name() == name; });
    if (found == categories.end()) return false;
    categories.erase(found);
    return true;
}

bool TranslationAsset::ClearCategory(std::string_view name) {
    TranslationCategory* category = FindCategory(name);
    // The category is then replaced by a fresh one of the same name, so it loses its entries but
    // keeps its index, which lookups by number rely on.
    if (category == nullptr) return false;
    *category = TranslationCategory(category->Name());
    return true;
}

bool TranslationAsset::RenameCategory(std::string_view oldName, std::string_view newName) {
    // The category's present name counts as taken too, so renaming it to itself returns false.
    if (FindCategory(newName) != nullptr) return false;
    // Names are unique, so searching from the back finds the same category as searching from the
    // front.
    const auto last = std::find_if(categories.rbegin(), categories.rend(),
                                   [oldName](const TranslationCategory& c) { return c.Name() == oldName; });
    if (last == categories.rend()) return false;
    last->SetName(newName);
    return true;
}

int TranslationAsset::CheckMerge(std::string_view name, std::span<const TranslationEntry> entries) const {
    const TranslationCategory* category = FindCategory(name);
    return category == nullptr ? -1 : category->ContainsEntry(entries);
}

bool TranslationAsset::MergeCategory(std::string_view name, std::span<const TranslationEntry> entries,
                                     bool hardMerge) {
    const int languages = static_cast<int>(langs.size());
    // Every entry is tested before anything is merged, so a refusal leaves the table untouched:
    // with three languages, a single entry of two texts rejects the whole set.
    if (std::any_of(entries.begin(), entries.end(),
                    [languages](const TranslationEntry& e) { return e.NbLang() != languages; })) {
        return false;
    }
    TranslationCategory* category = FindCategory(name);
    if (category == nullptr) return false;
    if (hardMerge) {
        category->MergeKeepNew(entries);
    } else {
        category->MergeKeepPresent(entries);
    }
    return true;
}

void TranslationAsset::AddLanguage(Language language) {
    if (std::find(langs.begin(), langs.end(), language) != langs.end()) return;
    // The language goes to the end just as each entry's new text does, so their positions agree: a
    // third language and its texts both sit at index 2.
    langs.push_back(language);
    for (TranslationCategory& category : categories)
        category.AddEntriesLanguage();
}

void TranslationAsset::RemoveLanguage(Language language) {
    const auto found = std::find(langs.begin(), langs.end(), language);
    if (found == langs.end()) return;
    // The position is taken before `langs` changes and used for every category. Removing index 1
    // of three moves the last language and its texts from 2 to 1 alike.
    const int index = static_cast<int>(found - langs.begin());
    for (TranslationCategory& category : categories)
        category.RemoveEntriesLanguage(index);
    langs.erase(found);
}

}  // namespace Orvelle::Tools

namespace {

using Orvelle::Tools::TranslationAsset;
using Orvelle::Tools::TranslationCategory;
using Orvelle::Tools::TranslationEntry;

bool OneTextPerLanguage(const TranslationAsset& table) {
    const int languages = static_cast<int>(table.Langs().size());
    // A table without categories, or a category without entries, passes.
    return std::all_of(table.Categories().begin(), table.Categories().end(), [languages](const auto& c) {
        return std::all_of(c.Entries().begin(), c.Entries().end(),
                           [languages](const TranslationEntry& e) { return e.NbLang() == languages; });
    });
}

bool UniqueNames(const TranslationAsset& table) {
    // The views point at names held by the table, which stays unchanged while the sets exist.
    std::set<std::string_view> categories;
    for (const TranslationCategory& category : table.Categories()) {
        if (!categories.insert(category.Name()).second) return false;
        // A fresh set for each category lets two categories use the same entry name.
        std::set<std::string_view> entries;
        for (const TranslationEntry& entry : category.Entries()) {
            if (!entries.insert(entry.Name()).second) return false;
        }
    }
    return true;
}

bool KnownDistinctLanguages(const TranslationAsset& table) {
    std::set<int> seen;
    for (const TranslationAsset::Language language : table.Langs()) {
        // The value is tested as a number because authored data can hold a code that no language
        // has.
        if (!platform::SystemLanguageFromValue(static_cast<int>(language))) return false;
        if (!seen.insert(static_cast<int>(language)).second) return false;
    }
    return true;
}

}  // namespace

// `cachedLang` and `cached` are not registered, so the active language is never part of the
// authored data.
GW_REFLECT(Orvelle::Tools::TranslationAsset, "Orvelle.Tools.TranslationAsset", platform::DataAsset)
    .Field("categories", &TranslationAsset::categories)
    .Field("langs", &TranslationAsset::langs)
    .Check("categories", "one text per language in every entry", OneTextPerLanguage)
    .Check("categories", "unique category names, and unique entry names within each category", UniqueNames)
    .Check("langs", "distinct language codes from 0 to 42", KnownDistinctLanguages);
