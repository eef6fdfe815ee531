// The catalogues, states tables, level list and level scenes that ship in content/, read through
// the resource layer exactly as the game reads them.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "game/catalogue/ghosts_data.h"
#include "game/catalogue/level_data.h"
#include "game/catalogue/trigger_data.h"
#include "game/game_states.h"
#include "game/toolkit_game_states.h"
#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "world_test.h"

namespace {

using namespace Orvelle::Gloamward;

// Loads the shipped ghost, trigger, state and level data and compares it with names, orders and
// counts written out here, besides running a general content check over the same folder. Each test
// starts with the resource layer pointed at that folder and ends with it cleared, so nothing
// loaded by one test is left for the next. The expectations are literal, so a deliberate change to
// the shipped data needs the matching change here.
class ShippedCatalogues : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);  // a fresh cache
    }
    void TearDown() override { platform::Resources::Clear(); }
};

// The pattern takes lowercase hex only, with a 4 opening the third group and 8, 9, a or b opening
// the fourth. regex_match has to cover the whole string, so stray text around an id fails too.
void ExpectUniqueUuids(const std::vector<std::string>& ids) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const auto& id : ids)
        EXPECT_TRUE(std::regex_match(id, form)) << id;
    // A set drops repeats, so ten ids with two alike would leave nine here and fail.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(ShippedCatalogues, ReadWithoutFaults) {
    size_t filesChecked = 0;
    const auto faults = platform::CheckContent(GLOAMWARD_CONTENT_DIR, &filesChecked);
    // Without a lower bound, a wrong or empty folder could yield no faults and pass unnoticed.
    EXPECT_GE(filesChecked, 10u) << "the catalogues, templates and scenes shipped here";
    // The shipped scenes use the input, tracks and UI libraries, which this program does not
    // link: tests/e2e checks them with the whole game...
    for (const std::string& fault : faults) {
        // ...nor can the level list's entries that name them be loaded here.
        if (fault.ends_with("cannot be loaded")) continue;
        // A fault that gets this far fails the test only when its text mentions one of these four
        // folders.
        for (const char* mine : {"Catalogues/", "Ghosts/", "Levels/", "Motion/"}) {
            EXPECT_EQ(fault.find(mine), std::string::npos) << fault;
        }
    }
}

TEST_F(ShippedCatalogues, TenGhostKindsWithTheirTemplates) {
    GhostsData* ghosts = GhostsData::GetDefaultData();
    ASSERT_NE(ghosts, nullptr);
    EXPECT_EQ(ghosts->GetNames(), (std::vector<std::string>{"Blob", "Sheet", "Star", "Cat", "Hat", "Tail",
                                                            "Box", "Horns", "Cloud", "Drop"}));
    ExpectUniqueUuids(ghosts->GetIds());
    for (const auto& kind : ghosts->data) {
        // Looked up by id, so the check ties three things together: the id, the template it leads
        // to and the kind's name on that template's root.
        platform::ObjectTemplate* prefab = ghosts->GetPrefab(kind.id);
        ASSERT_NE(prefab, nullptr) << kind.name;
        EXPECT_EQ(prefab->Root().Name(), kind.name);
    }
}

TEST_F(ShippedCatalogues, TriggerIdsNameTheGameMoments) {
    TriggerData* triggers = TriggerData::GetDefaultData();
    ASSERT_NE(triggers, nullptr);
    const auto names = triggers->GetNames();
    for (const char* name : {"Appear", "Win", "Fail"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    ExpectUniqueUuids(triggers->GetIds());
}

TEST_F(ShippedCatalogues, TheGameStartsInGameAndTheToolkitInMenu) {
    GameStates& game = *GameStates::Instance();
    ASSERT_NE(game.gameStateData(), nullptr);
    // currentState holds an id, not a name, so it goes through the table's id-to-name map before
    // the comparison.
    EXPECT_EQ(*game.gameStateData()->StatesName().Find(game.currentState), "Game");
    EXPECT_EQ(game.gameStateData()->GetNames(), (std::vector<std::string>{"Game", "Menu", "Cinematic"}));
    ExpectUniqueUuids(game.gameStateData()->GetIds());
    ASSERT_NE(game.gameStateData()->GetStatesOf("Orvelle.Gloamward.ObjectGhost"), nullptr);

    Orvelle::Tools::GameStates& toolkit = *Orvelle::Tools::GameStates::Instance();
    ASSERT_NE(toolkit.gameStateData(), nullptr);
    EXPECT_EQ(toolkit.gameStateData()->states.NameFromId(toolkit.currentState), "Menu");
    // Both tables name the states alike and map the same enumeration.
    EXPECT_EQ(toolkit.gameStateData()->GetIds(), game.gameStateData()->GetIds());
    EXPECT_EQ(toolkit.gameStateData()->enumCorresp, game.gameStateData()->enumCorresp);
}

TEST_F(ShippedCatalogues, TheLevelListPlaysFourLevelsOfTwoScenesEach) {
    LevelData* list = platform::Resources::Load<LevelData>("Levels/LevelData");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mapScene, "Menu");
    // Asserted rather than expected, because the loop below indexes levels 0 to 3 and would run
    // past the end of a shorter list.
    ASSERT_EQ(list->levels.size(), 4u);
    const std::vector<std::vector<std::string>> scenes{
        {"Bedroom", "Garden"}, {"Kitchen", "Attic"}, {"Bedroom2", "Garden2"}, {"Kitchen2", "Attic2"}};
    for (size_t i = 0; i < scenes.size(); ++i)
        EXPECT_EQ(list->levels[i].scenes, scenes[i]);
    EXPECT_TRUE(list->HasNextLevel(2));
    // Levels count from 0: level 2 is still followed by 3, and 3 is the last of the four.
    EXPECT_FALSE(list->HasNextLevel(3));

    const auto names = [](const std::vector<platform::ObjectTemplate*>& templates) {
        std::vector<std::string> out;
        for (const auto* t : templates)
            out.push_back(t->Root().Name());
        return out;
    };
    EXPECT_EQ(names(list->GetGhostsLevel(0)), (std::vector<std::string>{"Blob", "Sheet"}));
    EXPECT_EQ(names(list->GetGhostsLevel(1)),
              (std::vector<std::string>{"Blob", "Sheet", "Star", "Cat", "Hat"}));
    EXPECT_EQ(names(list->GetGhostsLevel(3)).size(), 10u) << "the last levels may use every kind";
}

}  // namespace
