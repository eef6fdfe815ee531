/*
 * Loads the game's real content and checks that the translation table is complete and that the
 * version text matches the build. The table must load without a log line, hold the ten listed
 * languages and have no empty text. Resources are cleared after each test, so that nothing loaded
 * here reaches the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "localisation/translation_asset.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::TranslationAsset;
using Orvelle::Tools::TranslationCategory;
using Orvelle::Tools::TranslationEntry;
using Language = platform::SystemLanguage;

class ShippedTexts : public test::WorldTest {
  protected:
    void SetUp() override { platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR); }
    void TearDown() override { platform::Resources::Clear(); }
};

TEST_F(ShippedTexts, TheTableHasEveryTextInEveryLanguage) {
    // The capture has to exist before the load, or messages written during loading would be
    // missed.
    platform::log::Capture log;
    const TranslationAsset* table = platform::Resources::Load<TranslationAsset>("TranslationsAsset");
    ASSERT_NE(table, nullptr);
    // `front()` is evaluated only when the expectation fails, and then there is at least one line.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    for (const Language language : {Language::English, Language::French, Language::German, Language::Spanish,
                                    Language::Italian, Language::Portuguese, Language::Dutch,
                                    Language::Polish, Language::ChineseSimplified, Language::Japanese}) {
        EXPECT_NE(std::find(table->Langs().begin(), table->Langs().end(), language), table->Langs().end())
            << platform::SystemLanguageName(language);
    }
    for (const TranslationCategory& category : table->Categories()) {
        for (const TranslationEntry& entry : category.Entries()) {
            // Texts and languages run in parallel: text `i` belongs to `Langs()[i]`, which names
            // the language in the failure message.
            for (size_t i = 0; i < entry.Text().size(); ++i) {
                EXPECT_FALSE(entry.Text()[i].empty()) << category.Name() << "/" << entry.Name() << " in "
                                                      << platform::SystemLanguageName(table->Langs()[i]);
            }
        }
    }
}

TEST_F(ShippedTexts, TheVersionIsTheBuildsOwn) {
    // The comparison is between optionals, so an empty result fails too.
    EXPECT_EQ(platform::Resources::LoadText("version"), std::optional<std::string>(GLOAMWARD_VERSION));
}

}  // namespace
