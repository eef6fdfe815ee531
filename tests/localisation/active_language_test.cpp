/*
 * Checks which language a translation table picks for the device it runs on. Each test configures
 * the global device from a command-line code, a set of locale variables or a language given
 * directly, fills a table, and asks it for the active language and its index. The answer is
 * settled at the first question, so the device must be configured before the table is asked, and
 * every test resets the device when it is done. A device language that the table cannot serve
 * turns into English, with one log line when the two differ.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "localisation/translation_asset.h"
#include "param_names.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

namespace {

using Orvelle::Tools::TranslationAsset;
using Language = platform::SystemLanguage;

// The languages the game ships.
const std::vector<Language> kShipped = {
    Language::English,    Language::French, Language::German, Language::Spanish,  Language::Italian,
    Language::Portuguese, Language::Dutch,  Language::Polish, Language::Japanese, Language::ChineseSimplified,
};

// One row of the suite: the table, the device, and the answer expected. The name also becomes the
// test's name, so two rows must not share one.
struct LanguageCase {
    std::string name;
    std::vector<Language> langs;              // the table's languages
    std::string lang;                         // --lang; empty: none
    platform::LocaleEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    // English whenever nothing matches, even for a table that does not list it.
    Language active;
    // Position in langs, in the order the languages were added; -1 when the active language is not
    // in the table, as with a French-only table on a German device.
    int index;
};

class ActiveLanguage : public ::testing::TestWithParam<LanguageCase> {
  protected:
    // The device outlives the test, so a setup left behind would decide the language of the next
    // one.
    void TearDown() override { platform::ResetDevice(); }
};

TEST_P(ActiveLanguage, FollowsTheDeviceWithTheChineseRulesAndEnglishAsFallback) {
    const LanguageCase& c = GetParam();
    platform::DeviceSetup setup;
    // A row without a code leaves setup.language unset, and the environment alone decides. The
    // assertion stops the test on a code that does not parse, which would otherwise look like a
    // row with no code.
    if (!c.lang.empty()) {
        setup.language = platform::ParseLanguageCode(c.lang);
        ASSERT_TRUE(setup.language) << c.lang;
    }
    // The setup wins over the environment: with "es" and French in the variables, the last row
    // expects Spanish at index 3.
    platform::GetDevice().Configure(setup, c.environment);

    TranslationAsset table;
    for (const Language language : c.langs)
        table.AddLanguage(language);
    table.AddCategory("Menu");
    EXPECT_EQ(table.GetActiveLang(), c.active);
    EXPECT_EQ(table.GetActiveLangIndex(), c.index);
}

// In the LANGUAGE row, "tlh" is passed over as unknown and "pt_BR" gives Portuguese at index 5,
// before "fr" is reached and ahead of the German and Italian in the other variables. The name
// function is needed because googletest accepts only letters, digits and underscores in parameter
// names, while these have spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveLanguage,
    ::testing::Values(
        LanguageCase{"German device, French and English table",
                     {Language::French, Language::English},
                     "de",
                     {},
                     Language::English,
                     1},
        LanguageCase{"traditional Chinese device, Chinese table",
                     {Language::Chinese, Language::English},
                     "zh-Hant",
                     {},
                     Language::Chinese,
                     0},
        LanguageCase{"plain Chinese device, simplified table",
                     {Language::ChineseSimplified},
                     "zh",
                     {},
                     Language::ChineseSimplified,
                     0},
        LanguageCase{"English missing from the table", {Language::French}, "de", {}, Language::English, -1},
        LanguageCase{"script subtag", kShipped, "zh-Hans", {}, Language::ChineseSimplified, 9},
        LanguageCase{"region of simplified Chinese",
                     kShipped,
                     "",
                     {"", "", "", "zh_CN.UTF-8"},
                     Language::ChineseSimplified,
                     9},
        LanguageCase{
            "traditional Chinese has no fallback to simplified", kShipped, "zh-TW", {}, Language::English, 0},
        LanguageCase{"region of a language", kShipped, "pt-BR", {}, Language::Portuguese, 5},
        LanguageCase{"LANGUAGE first, its first known entry",
                     kShipped,
                     "",
                     {"tlh:pt_BR:fr", "de_DE", "", "it_IT"},
                     Language::Portuguese,
                     5},
        LanguageCase{"LC_ALL before LC_MESSAGES and LANG",
                     kShipped,
                     "",
                     {"", "de_DE.UTF-8", "nl_NL", "fr_FR"},
                     Language::German,
                     2},
        LanguageCase{"LC_MESSAGES before LANG",
                     kShipped,
                     "",
                     {"", "", "nl_NL.UTF-8", "pl_PL.UTF-8"},
                     Language::Dutch,
                     6},
        LanguageCase{"LANG alone", kShipped, "", {"", "", "", "ja_JP.UTF-8"}, Language::Japanese, 8},
        LanguageCase{"the C locale", kShipped, "", {"", "", "", "C.UTF-8"}, Language::English, 0},
        LanguageCase{"nothing set", kShipped, "", {}, Language::English, 0},
        LanguageCase{
            "a language the table lacks", kShipped, "", {"", "", "", "ko_KR.UTF-8"}, Language::English, 0},
        LanguageCase{"the command line before the environment",
                     kShipped,
                     "es",
                     {"fr", "fr_FR", "", "fr_FR"},
                     Language::Spanish,
                     3}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST(ActiveLanguageCache, IsWorkedOutOnceForTheRun) {
    TranslationAsset table;
    table.AddLanguage(Language::English);
    table.AddLanguage(Language::Italian);
    platform::DeviceSetup setup;
    setup.language = Language::Italian;
    platform::GetDevice().Configure(setup, {});
    EXPECT_EQ(table.GetActiveLang(), Language::Italian);
    // English sits at index 0, so the 1 expected below can only be the Italian answer kept from
    // the first call.
    setup.language = Language::English;
    platform::GetDevice().Configure(setup, {});
    EXPECT_EQ(table.GetActiveLangIndex(), 1) << "a later change takes effect at the next start";
    platform::ResetDevice();
}

// A language the table lacks is said once, with the one used instead; a listed one is not.
TEST(ActiveLanguageFallback, IsSaidOnceNamingBothLanguages) {
    // Russian is missing from the table and must be reported; French is listed and must stay
    // silent.
    for (const Language asked : {Language::Russian, Language::French}) {
        TranslationAsset table;
        table.AddLanguage(Language::English);
        table.AddLanguage(Language::French);
        platform::DeviceSetup setup;
        setup.language = asked;
        platform::GetDevice().Configure(setup, {});
        // Opened after Configure, so only what the two lookups log is counted. Both are called to
        // show that the second does not repeat the message.
        platform::log::Capture log;
        table.GetActiveLang();
        table.GetActiveLangIndex();
        if (asked == Language::French) {
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        } else {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].find("language 'Russian' has no texts; using 'English'"),
                      std::string::npos)
                << log.Lines()[0];
        }
        platform::ResetDevice();
    }
}

}  // namespace
