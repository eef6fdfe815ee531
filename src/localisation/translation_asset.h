#pragma once
// `TranslationAsset`: the translation table, a data asset of named categories of named entries,
// each entry holding one text per supported language (`langs`). The position of a language in
// `langs` is its text's index in every entry.
//
// Invariant, kept by every editing operation and checked when a table is read from a file (a table
// that breaks it is refused): every entry has exactly one text per language; category names are
// unique; entry names are unique within their category; no language is listed twice.
//
// The active language is the device's system language when the table lists it; otherwise, for the
// Chinese variants, plain Chinese stands in for either script and simplified Chinese for plain
// Chinese; otherwise English, listed or not (an English the table lacks gives index -1, so every
// lookup finds nothing). It is worked out on the first request and kept for the rest of the run;
// a system language it falls back from is logged then, once.
//
// Texts returned by pointer are owned by the table and valid until it is edited.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/translation_category.h"
#include "localisation/translation_entry.h"
#include "platform/authoring/data_asset.h"
#include "platform/device/device.h"

namespace Orvelle::Tools {

class TranslationAsset : public platform::DataAsset {
  public:
    using Language = platform::SystemLanguage;

    const std::vector<Language>& Langs() const { return langs; }
    const std::vector<TranslationCategory>& Categories() const { return categories; }

    // Reading.
    Language GetActiveLang();
    // The active language's position in `langs`; -1 when it is not listed.
    int GetActiveLangIndex();
    // The text, or nullptr when an index is negative or past the end of its list.
    const std::string* GetText(int category, int entry, int lang) const;
    // In the active language.
    const std::string* GetText(int category, int entry);

    // Editing (the authoring tools; each keeps the invariant).
    // An empty name becomes "Category". False when a category of that name exists.
    bool AddCategory(std::string_view name);
    // Removes / empties the category of that name; false when there is none.
    bool RemoveCategory(std::string_view name);
    bool ClearCategory(std::string_view name);
    // False when `newName` is taken or no category is named `oldName`.
    bool RenameCategory(std::string_view oldName, std::string_view newName);
    // -1 when no category has that name; otherwise how many of `entries` have a name present in it.
    int CheckMerge(std::string_view name, std::span<const TranslationEntry> entries) const;
    // False, merging nothing, when an entry has not one text per language or no category has that
    // name. With `hardMerge` the given entries replace those of the same name (each moving to the
    // end), without it only entries of new names go in; the others are appended either way.
    bool MergeCategory(std::string_view name, std::span<const TranslationEntry> entries, bool hardMerge);
    // A language not yet listed is appended, and every entry gets an empty text for it.
    void AddLanguage(Language language);
    // A listed language leaves, with its text in every entry.
    void RemoveLanguage(Language language);

  private:
    GW_REFLECT_ACCESS;
    TranslationCategory* FindCategory(std::string_view name);
    const TranslationCategory* FindCategory(std::string_view name) const;

    std::vector<TranslationCategory> categories;
    std::vector<Language> langs;
    // The active language once worked out (run state, never authored).
    Language cachedLang = Language::English;
    bool cached = false;
};

}  // namespace Orvelle::Tools
