/*
 * Checks the editing rules of the translation table: categories hold named entries, and each entry
 * holds one text per language, in the order of the table's languages. The fixture builds a small
 * table in two languages; the tests then add, rename, merge and remove, and compare names, order
 * and texts. After most groups of edits, one shared check walks the whole table to see that names
 * are still unique and text counts still match. The last test feeds authored tables to the reader
 * and expects those that break the same rules to be refused.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "authored_tree.h"
#include "localisation/translation_asset.h"
#include "platform/authoring/reflection.h"
#include "platform/device/device.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::TranslationAsset;
using Orvelle::Tools::TranslationCategory;
using Orvelle::Tools::TranslationEntry;
using Language = platform::SystemLanguage;

// Every entry has one text per language; category names, entry names within a category and
// languages are unique.
void ExpectInvariant(const TranslationAsset& table) {
    // A set refuses a second insert of the same value, so a repeated name shows up as a failed
    // insert. Names are collected afresh for each category, since two categories may hold entries
    // of the same name.
    std::set<std::string> categories;
    for (const TranslationCategory& c : table.Categories()) {
        EXPECT_TRUE(categories.insert(c.Name()).second) << "category " << c.Name() << " twice";
        std::set<std::string> entries;
        for (const TranslationEntry& e : c.Entries()) {
            EXPECT_TRUE(entries.insert(e.Name()).second) << c.Name() << "/" << e.Name() << " twice";
            EXPECT_EQ(e.NbLang(), static_cast<int>(table.Langs().size())) << c.Name() << "/" << e.Name();
        }
    }
    // Repeated languages collapse in the set and make it smaller than the list.
    EXPECT_EQ(std::set<Language>(table.Langs().begin(), table.Langs().end()).size(), table.Langs().size());
}

// Keeps the table's order, which the merge tests rely on.
std::vector<std::string> EntryNames(const TranslationCategory& category) {
    std::vector<std::string> names;
    for (const TranslationEntry& e : category.Entries())
        names.push_back(e.Name());
    return names;
}

// langs [French, English]; "Menu" holds Play and Parents, "Gate" holds Question.
class TranslationTable : public test::WorldTest {
  protected:
    // The order matters: a merge needs its category to exist and each entry to have as many texts
    // as the table has languages. The assertions stop a test whose starting table was not built.
    void SetUp() override {
        platform::ResetDevice();
        table_.AddLanguage(Language::French);
        table_.AddLanguage(Language::English);
        table_.AddCategory("Menu");
        table_.AddCategory("Gate");
        ASSERT_TRUE(table_.MergeCategory(
            "Menu", Entries({{"Play", "Jouer", "Play"}, {"Parents", "Parents", "Parents"}}), false));
        ASSERT_TRUE(table_.MergeCategory("Gate", Entries({{"Question", "Combien ?", "How much?"}}), false));
    }
    void TearDown() override { platform::ResetDevice(); }

    // {name, text per language...}
    static std::vector<TranslationEntry> Entries(const std::vector<std::vector<std::string>>& rows) {
        // Every row needs at least its name, as row[0] is read unchecked; the rest of the row
        // becomes the texts.
        std::vector<TranslationEntry> entries;
        for (const auto& row : rows)
            entries.emplace_back(row[0], std::vector<std::string>(row.begin() + 1, row.end()));
        return entries;
    }
    // The index is a position, not an identity: once "Menu" is removed, Category(0) is "Gate".
    const TranslationCategory& Category(size_t index) const { return table_.Categories()[index]; }

    TranslationAsset table_;
};

TEST_F(TranslationTable, GetTextAnswersNothingOutsideTheTable) {
    // Valid lookups first, then each index in turn below zero and one past its end. The entry
    // limit belongs to the category: entry 1 exists in "Menu" but not in "Gate".
    const struct {
        int category, entry, lang;
        const char* text;  // nullptr: nothing
    } cases[] = {
        {0, 0, 0, "Jouer"},  {0, 1, 1, "Parents"}, {1, 0, 1, "How much?"},
        {-1, 0, 0, nullptr}, {0, -1, 0, nullptr},  {0, 0, -1, nullptr},
        {2, 0, 0, nullptr},  {1, 1, 0, nullptr},   {0, 0, 2, nullptr},
    };
    for (const auto& c : cases) {
        const std::string* text = table_.GetText(c.category, c.entry, c.lang);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << c.category << " " << c.entry << " " << c.lang;
        } else {
            ASSERT_NE(text, nullptr) << c.category << " " << c.entry << " " << c.lang;
            EXPECT_EQ(*text, c.text);
        }
    }
}

TEST_F(TranslationTable, CategoryEditsKeepNamesUnique) {
    EXPECT_FALSE(table_.AddCategory("Menu"));
    EXPECT_TRUE(table_.AddCategory(""));
    EXPECT_EQ(Category(2).Name(), "Category") << "an empty name";
    // The empty name again becomes "Category", which is now taken.
    EXPECT_FALSE(table_.AddCategory(""));

    EXPECT_FALSE(table_.RenameCategory("Gate", "Menu")) << "taken";
    EXPECT_EQ(Category(0).Name(), "Menu");
    EXPECT_EQ(Category(1).Name(), "Gate");
    EXPECT_FALSE(table_.RenameCategory("Nowhere", "Lost"));
    EXPECT_TRUE(table_.RenameCategory("Category", "Credits"));
    EXPECT_EQ(Category(2).Name(), "Credits");

    EXPECT_TRUE(table_.ClearCategory("Menu"));
    // Clearing removes the entries but leaves the category in its place.
    EXPECT_EQ(Category(0).NbEntries(), 0);
    EXPECT_FALSE(table_.ClearCategory("Nowhere"));
    EXPECT_TRUE(table_.RemoveCategory("Menu"));
    EXPECT_FALSE(table_.RemoveCategory("Menu"));
    EXPECT_EQ(Category(0).Name(), "Gate");
    ExpectInvariant(table_);
}

TEST_F(TranslationTable, MergesRefuseEntriesWithoutOneTextPerLanguage) {
    const auto twoTexts = Entries({{"Quit", "Quitter", "Quit"}, {"Play", "Jeu", "Game"}});
    // The number of given entries whose names the category already has: "Play" is there and "Quit"
    // is not. A category that does not exist gives -1.
    EXPECT_EQ(table_.CheckMerge("Menu", twoTexts), 1);
    EXPECT_EQ(table_.CheckMerge("Nowhere", twoTexts), -1);

    // The table's own entries gain a German text here, while the given ones still have two.
    table_.AddLanguage(Language::German);
    EXPECT_FALSE(table_.MergeCategory("Menu", twoTexts, true)) << "two texts in a table of three languages";
    EXPECT_FALSE(table_.MergeCategory("Menu", twoTexts, false));
    EXPECT_EQ(EntryNames(Category(0)), (std::vector<std::string>{"Play", "Parents"})) << "nothing merged";
    // This entry has the right three texts, so the missing category alone is the reason for the
    // refusal.
    EXPECT_FALSE(table_.MergeCategory("Nowhere", Entries({{"X", "a", "b", "c"}}), false));
    ExpectInvariant(table_);
}

TEST_F(TranslationTable, SoftMergeKeepsPresentEntriesAndHardMergeMovesTheNewOnesToTheEnd) {
    // "Play" is already in "Menu" with other texts, and "Quit" is given twice with different ones,
    // so each kind of merge shows which version it keeps.
    const auto given =
        Entries({{"Play", "Jeu", "Game"}, {"Quit", "Quitter", "Quit"}, {"Quit", "Sortir", "Leave"}});

    ASSERT_TRUE(table_.MergeCategory("Menu", given, false));
    EXPECT_EQ(EntryNames(Category(0)), (std::vector<std::string>{"Play", "Parents", "Quit"}));
    EXPECT_EQ(*table_.GetText(0, 0, 0), "Jouer") << "kept";
    EXPECT_EQ(*table_.GetText(0, 2, 0), "Quitter") << "the first of two given entries of one name";

    ASSERT_TRUE(table_.MergeCategory("Menu", given, true));
    // "Play" was first and is now behind "Parents": a hard merge takes the old entry out and
    // appends the given one.
    EXPECT_EQ(EntryNames(Category(0)), (std::vector<std::string>{"Parents", "Play", "Quit"}));
    EXPECT_EQ(*table_.GetText(0, 1, 1), "Game");
    EXPECT_EQ(*table_.GetText(0, 2, 1), "Leave") << "the last of two given entries of one name";
    ExpectInvariant(table_);

    // A category merged with its own entries stays as it was.
    const std::vector<TranslationEntry> own = Category(0).Entries();
    // The category receives its own entries as the argument, so the copy in own was taken
    // beforehand as a record the merge cannot touch.
    ASSERT_TRUE(table_.MergeCategory("Menu", Category(0).Entries(), true));
    EXPECT_EQ(EntryNames(Category(0)), EntryNames(TranslationCategory("Menu", own)));
    ExpectInvariant(table_);
}

TEST_F(TranslationTable, LanguagesAddAndRemoveOneTextInEveryEntry) {
    table_.AddLanguage(Language::English);
    EXPECT_EQ(table_.Langs(), (std::vector<Language>{Language::French, Language::English}))
        << "listed already";

    table_.AddLanguage(Language::Japanese);
    ExpectInvariant(table_);
    // A new language gives each entry an empty text, which is still a text: the lookup returns a
    // pointer and not nullptr.
    EXPECT_EQ(*table_.GetText(1, 0, 2), "");

    table_.RemoveLanguage(Language::French);
    EXPECT_EQ(table_.Langs(), (std::vector<Language>{Language::English, Language::Japanese}));
    EXPECT_EQ(*table_.GetText(0, 0, 0), "Play") << "the English texts moved to index 0";
    EXPECT_EQ(*table_.GetText(1, 0, 0), "How much?");
    // German is not listed, so nothing may be removed from any entry.
    table_.RemoveLanguage(Language::German);
    ExpectInvariant(table_);

    table_.RemoveLanguage(Language::English);
    table_.RemoveLanguage(Language::Japanese);
    EXPECT_TRUE(table_.Langs().empty());
    // With no languages left, the entries remain and must hold no texts at all.
    ExpectInvariant(table_);
}

TEST_F(TranslationTable, AnEntryCopyKeepsItsOwnTexts) {
    TranslationEntry original("Play", {"Jouer", "Play"});
    TranslationEntry copy(original);
    // The copy goes from Jouer, Play to Jouer, Play and an empty text, then loses index 0. Index 7
    // is out of range and changes nothing. The original must keep both its texts throughout.
    copy.AddTextLanguage();
    copy.RemoveTextLanguage(0);
    copy.RemoveTextLanguage(7);
    EXPECT_EQ(original.Text(), (std::vector<std::string>{"Jouer", "Play"}));
    EXPECT_EQ(copy.Text(), (std::vector<std::string>{"Play", ""}));
}

// The fault lines of an authored table with these fields.
std::vector<std::string> ReadTable(const std::string& fields) {
    return test::ReadAuthoredFields<TranslationAsset>(fields, "TranslationsAsset.asset",
                                                      "[Orvelle.Tools.TranslationAsset]");
}

TEST(AuthoredTranslationTable, IsRefusedWhenItBreaksTheInvariant) {
    // Opens the category and its entry list without closing them; each case that uses it adds the
    // closing brackets.
    const std::string menu = R"({"name": "Menu", "entries": [)";
    const struct {
        std::string fields;
        std::string fault;  // empty: accepted
    } cases[] = {
        {R"({"langs": [14, 10], "categories": [)" + menu +
             R"({"name": "Play", "texts": ["Jouer", "Play"]}]}]})",
         ""},
        {R"({"langs": [14, 10], "categories": [)" + menu + R"({"name": "Play", "texts": ["Jouer"]}]}]})",
         "categories: expected one text per language in every entry"},
        {R"({"langs": [10], "categories": [{"name": "Menu"}, {"name": "Menu"}]})",
         "categories: expected unique"},
        {R"({"langs": [10], "categories": [)" + menu +
             R"({"name": "Play", "texts": ["a"]}, {"name": "Play", "texts": ["b"]}]}]})",
         "categories: expected unique"},
        {R"({"langs": [10, 10]})", "langs: expected distinct language codes"},
        {R"({"langs": [43]})", "langs: expected distinct language codes"},
    };
    // A refused table must give exactly one fault. The list with the single code 43 repeats
    // nothing and still gets the same fault as a doubled code, so that message covers codes that
    // are not accepted too.
    for (const auto& c : cases) {
        const std::vector<std::string> faults = ReadTable(c.fields);
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << c.fields << "\n" << (faults.empty() ? "" : faults[0]);
        } else {
            ASSERT_EQ(faults.size(), 1u) << c.fields;
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        }
    }
}

}  // namespace
