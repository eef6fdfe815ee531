/*
 * Checks how a level list maps an index to a scene drawn at random, and where the list ends. The
 * draws come from the shared generator.
 */
#include "game/catalogue/level_data.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::LevelData;

class LevelList : public test::WorldTest {
  protected:
    void SetUp() override {
        // A fixed seed makes the random draws the same in every run.
        platform::SharedRandom().Seed(7);
        list.levels = {{{"Bedroom"}, {}}, {{"Kitchen", "Attic", "Cellar"}, {}}, {{"Garden"}, {}}};
    }
    LevelData list;
};

TEST_F(LevelList, GetLevelClampsTheIndexIntoTheList) {
    // Indices below 0 act as 0 and those past the end as 2, the last of three levels.
    const struct {
        int index;
        std::set<std::string> allowed;
    } cases[] = {
        {-5, {"Bedroom"}}, {0, {"Bedroom"}}, {1, {"Kitchen", "Attic", "Cellar"}},
        {2, {"Garden"}},   {99, {"Garden"}},
    };
    for (const auto& c : cases) {
        for (int draw = 0; draw < 20; ++draw) {
            EXPECT_TRUE(c.allowed.count(list.GetLevel(c.index))) << "index " << c.index;
        }
    }
}

TEST_F(LevelList, GetLevelDrawsEverySceneOfTheLevel) {
    // With 200 draws from three scenes, missing one by chance is practically impossible.
    std::set<std::string> drawn;
    for (int draw = 0; draw < 200; ++draw)
        drawn.insert(list.GetLevel(1));
    EXPECT_EQ(drawn, (std::set<std::string>{"Kitchen", "Attic", "Cellar"}));
}

TEST_F(LevelList, GetLevelOfAnEmptyListOrSceneLessLevelIsEmpty) {
    LevelData empty;
    EXPECT_EQ(empty.GetLevel(0), "");
    // A level that exists but has no scene must not be drawn from.
    list.levels[0].scenes.clear();
    EXPECT_EQ(list.GetLevel(0), "");
}

TEST_F(LevelList, HasNextLevelIsFalseOnlyFromTheLastLevelOn) {
    EXPECT_TRUE(list.HasNextLevel(0));
    EXPECT_TRUE(list.HasNextLevel(1));   // count - 2
    EXPECT_FALSE(list.HasNextLevel(2));  // count - 1
    EXPECT_FALSE(list.HasNextLevel(3));
    // In an empty list even index 0 has nothing after it.
    EXPECT_FALSE(LevelData{}.HasNextLevel(0));
}

}  // namespace
