/*
 * Tests the components that put a translated text or a language's picture on an object when it is
 * enabled. The fixture sets the content root and a clean device; a test then chooses the language,
 * builds an inactive object with its component, activates it and reads the result. The language
 * must be chosen before the object is activated. The static `Translation::tr` and the loaded
 * resources outlive a single object, so tests that need a new table drop them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localisation/image_swap.h"
#include "localisation/translation.h"
#include "param_names.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/device/device.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::ImageSwap;
using Orvelle::Tools::Translation;
using Orvelle::Tools::TranslationAsset;
using Language = platform::SystemLanguage;

class TranslatedElements : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        platform::ResetDevice();
    }
    void TearDown() override {
        platform::ResetDevice();
        platform::Resources::Clear();
    }
    static void SetLanguage(const char* code) {
        platform::DeviceSetup setup;
        setup.language = platform::ParseLanguageCode(code);
        // The empty environment keeps locale variables out of the result; only the given code
        // counts.
        platform::GetDevice().Configure(setup, {});
    }
    // An object holding two texts authored as "authored", with a Translation of (category, entry)
    // on `table` (none: the shared one), enabled once its fields are set.
    static platform::SceneObject& Translated(int category, int entry, TranslationAsset* table = nullptr) {
        platform::SceneObject& object = platform::SceneObject::Create("label");
        object.SetActive(false);
        // One text is added before the Translation and one after it, so the tests also show that
        // both are found whatever the order of the components.
        object.AddComponent<platform::Text>().text = "authored";
        auto& translation = object.AddComponent<Translation>();
        translation.category = category;
        translation.entry = entry;
        translation.translations = table;
        object.AddComponent<platform::Text>().text = "authored";
        object.SetActive(true);
        return object;
    }
    static std::vector<std::string> Texts(const platform::SceneObject& object) {
        std::vector<std::string> texts;
        for (const platform::Text* t : object.GetComponents<platform::Text>())
            texts.push_back(t->text);
        return texts;
    }
};

struct TextCase {
    std::string lang;
    int category, entry;  // in the shipped table: 1 the parents' corner, 2 the gate
    std::string text;
};

class ShippedTranslation : public TranslatedElements, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ShippedTranslation, WritesTheEntryInTheDeviceLanguageIntoEveryText) {
    const TextCase& c = GetParam();
    SetLanguage(c.lang.c_str());
    Translation::tr = {};  // the language is worked out once per loaded table
    // Both the static reference and the loaded resources are dropped, so that this case gets a new
    // table and not one that already settled on an earlier case's language.
    platform::Resources::Clear();
    const platform::SceneObject& label = Translated(c.category, c.entry);
    EXPECT_EQ(Texts(label), (std::vector<std::string>{c.text, c.text}));
}

// The region in de-AT is ignored and gives German. Korean is not in the shipped table, so "ko"
// shows the English text. The "{0}" in the Chinese entry stays, because no replacer is on the
// object.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedTranslation,
    ::testing::Values(TextCase{"en", 2, 0, "Grown-ups only"}, TextCase{"fr", 2, 0, "Réservé aux adultes"},
                      TextCase{"de-AT", 1, 2, "Problem melden"}, TextCase{"zh-Hans", 1, 6, "版本 {0}"},
                      TextCase{"ja", 3, 1, "はい！"}, TextCase{"ko", 1, 1, "Rate the game"}),
    [](const auto& info) {
        // The code and both indexes go into the name, since gtest needs a different name for each
        // case, made of letters, digits and underscores.
        return testing_support::CamelCase(info.param.lang + " " + std::to_string(info.param.category) + " " +
                                          std::to_string(info.param.entry));
    });

// An index past the end and a negative category are treated differently: 99 in either place
// empties both texts, while category -1 means the object is left alone.
TEST_F(TranslatedElements, BadIndexesEmptyTheTextAndNoTableLeavesIt) {
    SetLanguage("fr");
    EXPECT_EQ(Texts(Translated(2, 99)), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Texts(Translated(99, 0)), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Texts(Translated(-1, 0)), (std::vector<std::string>{"authored", "authored"}))
        << "not translated";

    TranslationAsset own;
    // The device asks for French and the fallback is English; this table has neither.
    own.AddLanguage(Language::German);
    own.AddCategory("Only");
    EXPECT_EQ(Texts(Translated(0, 0, &own)), (std::vector<std::string>{"", ""}))
        << "English missing: index -1";

    // With the reference dropped and a content root that holds no table, there is nothing to
    // translate from, and the authored text has to stay.
    Translation::tr = {};
    platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/localisation");  // no table here
    EXPECT_EQ(Texts(Translated(2, 0)), (std::vector<std::string>{"authored", "authored"}));
}

// The text is written on enabling and not again each frame: "changed" survives three frames, and
// switching the object off and on brings "Gioca" back.
TEST_F(TranslatedElements, TextsAreWrittenWhenEnabledAndKeptWhileEnabled) {
    SetLanguage("it");
    platform::SceneObject& label = Translated(0, 0);
    EXPECT_EQ(Texts(label)[0], "Gioca");
    label.GetComponent<platform::Text>()->text = "changed";
    platform::Engine::Get().RunFrames(3);
    EXPECT_EQ(Texts(label)[0], "changed");
    label.SetActive(false);
    label.SetActive(true);
    EXPECT_EQ(Texts(label)[0], "Gioca");
}

struct SwapCase {
    std::string name;
    std::string device;
    std::vector<Language> entries;
    int shown;  // index of the entry shown; -1: the image is left as it was
};

class PictureSwap : public TranslatedElements, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(PictureSwap, ShowsTheDeviceLanguagesPictureOrTheEnglishOne) {
    const SwapCase& c = GetParam();
    SetLanguage(c.device.c_str());
    // Entry `i` of a case takes picture `i`, so a case can have at most four entries.
    const char* const pictures[] = {"Art/Menu/Play", "Art/Menu/Resume", "Art/Menu/Back", "Art/Menu/Parents"};
    // The title is not among the pictures above, so an image left alone can be told from one that
    // was swapped.
    platform::Sprite* before = platform::Resources::Load<platform::Sprite>("Art/Menu/Title");
    platform::SceneObject& object = platform::SceneObject::Create("picture");
    object.SetActive(false);
    auto& image = object.AddComponent<platform::Image>();
    image.sprite = before;
    auto& swap = object.AddComponent<ImageSwap>();
    std::vector<platform::Sprite*> sprites;
    for (size_t i = 0; i < c.entries.size(); ++i) {
        sprites.push_back(platform::Resources::Load<platform::Sprite>(pictures[i]));
        swap.Traduction.push_back({sprites.back(), c.entries[i]});
    }
    object.SetActive(true);
    // For -1 the sprite from before is expected, and the list is not indexed at all.
    EXPECT_EQ(image.sprite.Get(), c.shown < 0 ? before : sprites[static_cast<size_t>(c.shown)]);
}

// The order of choice is the first entry in the device language, then the last English one, then
// the first entry of all. An Italian device with German, English, English shows index 2; with
// German and French it shows index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureSwap,
    ::testing::Values(
        SwapCase{"the first of the device language",
                 "de",
                 {Language::English, Language::German, Language::German},
                 1},
        SwapCase{"the last English one", "it", {Language::German, Language::English, Language::English}, 2},
        SwapCase{"the first without English", "it", {Language::German, Language::French}, 0},
        SwapCase{"simplified Chinese", "zh-CN", {Language::English, Language::ChineseSimplified}, 1},
        SwapCase{"no entries", "fr", {}, -1}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
