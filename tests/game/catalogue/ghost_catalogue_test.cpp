/*
 * Checks how a catalogue of ghost kinds turns ids into templates and how a level picks from it.
 * The fixture writes three prefabs and the one catalogue asset that names them, and that asset
 * becomes the default. Levels are built in memory and reach the catalogue through this default, so
 * it has to be written first.
 */
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "game/catalogue/ghosts_data.h"
#include "game/catalogue/level_data.h"
#include "platform/authoring/object_template.h"

namespace {

using Orvelle::Gloamward::GhostsData;
using Orvelle::Gloamward::LevelData;
using platform::ObjectTemplate;

constexpr const char* kBlob = "0f5d2c8a-1b3e-4a6f-9c7d-2e8b4a6c0d11";
constexpr const char* kSheet = "0f5d2c8a-1b3e-4a6f-9c7d-2e8b4a6c0d12";
constexpr const char* kStar = "0f5d2c8a-1b3e-4a6f-9c7d-2e8b4a6c0d13";

class GhostCatalogue : public test::CatalogueTest {
  protected:
    void SetUp() override {
        test::CatalogueTest::SetUp();
        for (const char* kind : {"Blob", "Sheet", "Star"}) {
            WriteResource(std::string("Ghosts/") + kind + ".prefab",
                          R"({"root": {"name": ")" + std::string(kind) + R"("}})");
        }
        WriteAsset("Ghosts", "Orvelle.Gloamward.GhostsData",
                   std::string(R"({"data": [)") +  //
                       R"({"prefab": "Ghosts/Blob", "id": ")" + kBlob + R"(", "name": "Blob"},)" +
                       R"({"prefab": "Ghosts/Sheet", "id": ")" + kSheet + R"(", "name": "Sheet"},)" +
                       R"({"prefab": "Ghosts/Star", "id": ")" + kStar + R"(", "name": "Star"}]})");
        // Templates are compared by address below, so loading a path again must give the same
        // object the catalogue refers to.
        blob = Loaded<ObjectTemplate>("Ghosts/Blob");
        sheet = Loaded<ObjectTemplate>("Ghosts/Sheet");
        star = Loaded<ObjectTemplate>("Ghosts/Star");
        // A failure here ends SetUp and GoogleTest skips the test body, so no test works with a
        // null template.
        ASSERT_TRUE(blob && sheet && star);
    }
    ObjectTemplate* blob = nullptr;
    ObjectTemplate* sheet = nullptr;
    ObjectTemplate* star = nullptr;
};

TEST_F(GhostCatalogue, LooksUpKindsByIdInCatalogueOrder) {
    GhostsData* ghosts = GhostsData::GetDefaultData();
    ASSERT_NE(ghosts, nullptr);
    EXPECT_EQ(ghosts->GetIds(), (std::vector<std::string>{kBlob, kSheet, kStar}));
    EXPECT_EQ(ghosts->GetNames(), (std::vector<std::string>{"Blob", "Sheet", "Star"}));
    EXPECT_EQ(ghosts->GetPrefab(kSheet), sheet);
    EXPECT_EQ(ghosts->GetNameFromId(kStar), "Star");
    EXPECT_EQ(ghosts->GetPrefab("unlisted"), nullptr);
}

TEST_F(GhostCatalogue, LevelSelectionYieldsEachTemplateOnceInSelectionOrder) {
    LevelData list;
    // The second star is a repeat and the last id is unknown; both are dropped, which leaves star
    // and blob.
    list.levels = {{{"Bedroom"}, {kStar, kBlob, kStar, "unlisted"}}, {{"Kitchen"}, {}}};
    EXPECT_EQ(list.GetGhostsLevel(0), (std::vector<ObjectTemplate*>{star, blob}));
    // An empty selection means every kind of the catalogue, in catalogue order.
    EXPECT_EQ(list.GetGhostsLevel(1), (std::vector<ObjectTemplate*>{blob, sheet, star}));
    // An index past the list gives nothing, unlike GetLevel, which clamps it.
    EXPECT_TRUE(list.GetGhostsLevel(2).empty());
}

TEST_F(GhostCatalogue, KindsSharingATemplateYieldItOnce) {
    GhostsData* ghosts = GhostsData::GetDefaultData();
    // Entry 2 is the star. It now shares the blob's template, so three kinds give two templates,
    // each at its first place.
    ghosts->data[2].prefab = blob;
    LevelData list;
    list.levels = {{{"Bedroom"}, {}}};
    EXPECT_EQ(list.GetGhostsLevel(0), (std::vector<ObjectTemplate*>{blob, sheet}));
}

}  // namespace
