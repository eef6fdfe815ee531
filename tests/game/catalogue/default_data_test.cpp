/*
 * Sets two rules for choosing the default asset of a class side by side. The toolkit's keeps the
 * first marked asset and unmarks later ones, while the game's keeps the last marked and clears no
 * mark; with none marked, both take the first loaded and mark it. Each test writes its asset files
 * before the first query, because a class is loaded once and later files go unseen until the
 * engine is reset.
 */
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "game/catalogue/ghosts_data.h"
#include "game/catalogue/guid_data.h"
#include "game/catalogue/guid_select.h"
#include "game/catalogue/trigger_data.h"

namespace {

using Orvelle::Gloamward::TriggerData;
using Orvelle::Tools::GUIDData;

constexpr const char* kGuidData = "Orvelle.Tools.GUIDData";
constexpr const char* kTriggerData = "Orvelle.Gloamward.TriggerData";
// Fields for an asset that is already marked as default in its file.
constexpr const char* kMarked = R"({"IsDefault": true})";

using ToolkitDefault = test::CatalogueTest;
using GameDefault = test::CatalogueTest;

TEST_F(ToolkitDefault, WithNoneMarkedTheFirstLoadedBecomesDefaultAndIsMarked) {
    // Written in reverse, so the order of writing cannot be what makes `a` the default.
    WriteAsset("Ids/b", kGuidData);
    WriteAsset("Ids/a", kGuidData);
    GUIDData* first = Loaded<GUIDData>("Ids/a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GUIDData::GetDefaultData(), first);
    EXPECT_TRUE(first->IsDefault);
    EXPECT_FALSE(Loaded<GUIDData>("Ids/b")->IsDefault);
}

TEST_F(ToolkitDefault, WithTwoMarkedTheFirstIsKeptAndTheLaterOneUnmarked) {
    WriteAsset("a", kGuidData, kMarked);
    WriteAsset("b", kGuidData);
    WriteAsset("c", kGuidData, kMarked);
    GUIDData* first = Loaded<GUIDData>("a");
    GUIDData* last = Loaded<GUIDData>("c");
    EXPECT_EQ(GUIDData::GetDefaultData(), first);
    EXPECT_TRUE(first->IsDefault);
    EXPECT_FALSE(Loaded<GUIDData>("b")->IsDefault);
    EXPECT_FALSE(last->IsDefault);

    // A held default whose mark was cleared is dropped and the choice made again.
    first->IsDefault = false;
    // Both marks are changed in memory only; the next query must notice them without a reload.
    last->IsDefault = true;
    EXPECT_EQ(GUIDData::GetDefaultData(), last);
}

TEST_F(ToolkitDefault, NoAssetOfTheClassMeansNoDefaultAndEmptyNames) {
    // An asset of another class is present and must not be taken for a default of this one.
    WriteAsset("triggers", kTriggerData);
    EXPECT_EQ(GUIDData::GetDefaultData(), nullptr);
    EXPECT_TRUE(GUIDData::GetDatas().empty());
    EXPECT_EQ(Orvelle::Tools::GUIDSelect{"4d0b2f8e-3f55-4a8e-9c1b-6a0e2d9f7c11"}.Name(), "");
}

TEST_F(ToolkitDefault, LoadsEachClassOnceAndInitsEveryAsset) {
    WriteAsset("ids", kGuidData,
               R"({"data": {"_data": [{"name": "Appear", "id": "4d0b2f8e-3f55-4a8e-9c1b-6a0e2d9f7c11"}]}})");
    ASSERT_EQ(GUIDData::GetDatas().size(), 1u);
    // Reads the cache field before any lookup by name, which would fill the caches itself.
    EXPECT_EQ(Loaded<GUIDData>("ids")->data._ids.size(), 1u) << "Init fills the caches at load";
    EXPECT_EQ(Orvelle::Tools::GUIDSelect{"4d0b2f8e-3f55-4a8e-9c1b-6a0e2d9f7c11"}.Name(), "Appear");

    WriteAsset("later", kGuidData);  // appears after the class was loaded: not looked for again
    EXPECT_EQ(GUIDData::GetDatas().size(), 1u);
    EXPECT_EQ(Orvelle::Tools::ScriptableOverrideBase::Scriptables().size(), 1u);
}

TEST_F(GameDefault, WithNoneMarkedTheFirstLoadedBecomesDefaultAndIsMarked) {
    WriteAsset("a", kTriggerData);
    WriteAsset("b", kTriggerData);
    TriggerData* first = Loaded<TriggerData>("a");
    EXPECT_EQ(TriggerData::GetDefaultData(), first);
    EXPECT_TRUE(first->IsDefault);
    EXPECT_FALSE(Loaded<TriggerData>("b")->IsDefault);
}

// The middle asset is unmarked, so choosing the last marked one means passing over it and
// replacing `a`.
TEST_F(GameDefault, WithTwoMarkedTheLastIsKeptAndNoMarkIsCleared) {
    WriteAsset("a", kTriggerData, kMarked);
    WriteAsset("b", kTriggerData);
    WriteAsset("c", kTriggerData, kMarked);
    EXPECT_EQ(TriggerData::GetDefaultData(), Loaded<TriggerData>("c"));
    EXPECT_TRUE(Loaded<TriggerData>("a")->IsDefault);
    EXPECT_TRUE(Loaded<TriggerData>("c")->IsDefault);
}

TEST_F(GameDefault, EachClassHasItsOwnDefaultAndAResetLoadsAfresh) {
    WriteAsset("triggers", kTriggerData,
               R"({"data": [{"name": "Win", "id": "9a7c3e21-5b4d-4f6a-8e2b-1c0d9f8e7a01"}]})");
    EXPECT_EQ(Orvelle::Gloamward::GhostsData::GetDefaultData(), nullptr);
    TriggerData* triggers = TriggerData::GetDefaultData();
    ASSERT_EQ(triggers, Loaded<TriggerData>("triggers"));
    EXPECT_EQ(triggers->NameFromId("9a7c3e21-5b4d-4f6a-8e2b-1c0d9f8e7a01"), "Win");
    // The game's lookup tells an unlisted id apart with nullopt, where the toolkit's answers an
    // empty name.
    EXPECT_EQ(triggers->NameFromId("unlisted"), std::nullopt);

    WriteAsset("z", kTriggerData, kMarked);
    EXPECT_EQ(TriggerData::GetDatas().size(), 1u) << "the class is loaded once";
    // Both steps are needed: this one drops the files already read, the reset the list of the
    // class. The pointer `triggers` is not used after it.
    platform::Resources::Clear();  // forget the files read so far, as a fresh process would
    platform::Engine::Get().Reset();
    EXPECT_EQ(TriggerData::GetDatas().size(), 2u) << "a reset drops the loaded list";
    EXPECT_EQ(TriggerData::GetDefaultData(), Loaded<TriggerData>("z"));
}

}  // namespace
