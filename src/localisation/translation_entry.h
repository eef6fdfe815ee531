#pragma once
// `TranslationEntry`: one named text of the translation table, held once per supported language.
// Text i belongs to the table's language i (translation_asset.h keeps every entry's texts in line
// with its languages).

#include <string>
#include <vector>

namespace platform {
template <class T>
struct ReflectionOf;
}  // namespace platform

namespace Orvelle::Tools {

class TranslationEntry {
  public:
    TranslationEntry() = default;
    TranslationEntry(std::string name, std::vector<std::string> texts);
    // A copy holds texts of its own: editing one never changes the other.
    TranslationEntry(const TranslationEntry&) = default;
    TranslationEntry& operator=(const TranslationEntry&) = default;
    TranslationEntry(TranslationEntry&&) = default;
    TranslationEntry& operator=(TranslationEntry&&) = default;

    const std::string& Name() const { return name; }
    const std::vector<std::string>& Text() const { return texts; }
    int NbLang() const { return static_cast<int>(texts.size()); }

    // One more text, empty, at the end (a language was added to the table).
    void AddTextLanguage();
    // Drops the text at `index` (a language left the table); an index outside the texts changes
    // nothing.
    void RemoveTextLanguage(int index);

  private:
    template <class>
    friend struct ::platform::ReflectionOf;  // the authored fields below
    std::string name;
    std::vector<std::string> texts;
};

}  // namespace Orvelle::Tools
