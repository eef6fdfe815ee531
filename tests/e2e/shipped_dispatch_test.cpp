// The ghosts of the shipped levels, dispatched on the first tap: each level's scenes make pairs of
// the kinds the level allows, the bedroom's wardrobe always hides the sheet ghost it asks for, and
// a level given an odd hiding place leaves that one empty, refuses taps on it and is never done.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/catalogue/ghosts_data.h"
#include "game/catalogue/level_data.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game_driver.h"
#include "param_names.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/random.h"

namespace {

using Orvelle::Gloamward::Ghost;
using Orvelle::Gloamward::LevelData;
using Orvelle::Gloamward::LevelManager;
using Orvelle::Gloamward::ObjectGhost;

struct SceneCase {
    const char* scene;
    int level;
};

class ShippedDispatch : public e2e::GameDriver {
  protected:
    // Loads a level scene as the sequencer would hand it over, without the screen.
    void Open(const SceneCase& at) {
        ASSERT_NE(platform::SceneLoading::LoadScene(at.scene), nullptr);
        list = platform::Resources::Load<LevelData>("Levels/LevelData");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(LevelManager::Instance(), nullptr);
        LevelManager::Instance()->InitLevel(list, at.level);
        Frame();
    }

    // The kinds' names of the level's ghosts, by hiding place name.
    static std::multimap<std::string, std::string> KindsByPlace() {
        std::multimap<std::string, std::string> kinds;
        for (ObjectGhost* place : Places()) {
            const Ghost* ghost = place->Ghost();
            kinds.emplace(place->GetSceneObject().Name(),
                          ghost != nullptr ? ghost->GetSceneObject().Name() : "");
        }
        return kinds;
    }

    LevelData* list = nullptr;
};

class EveryShippedScene : public ShippedDispatch, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(EveryShippedScene, TheFirstTapMakesPairsOfTheLevelsKindsForEveryHidingPlace) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        platform::SharedRandom().Seed(seed);
        Open(GetParam());
        std::set<std::string> allowed;
        for (const auto* prefab : list->GetGhostsLevel(GetParam().level))
            allowed.insert(prefab->Root().Name());
        Tap(Places().front()->GetSceneObject());
        std::map<std::string, int> made;
        for (const auto& [place, kind] : KindsByPlace()) {
            EXPECT_FALSE(kind.empty()) << place << " holds no ghost";
            ++made[kind];
        }
        for (const auto& [kind, count] : made) {
            EXPECT_EQ(count, 2) << kind;
            EXPECT_TRUE(allowed.count(kind)) << kind << " is not one of the level's kinds";
        }
        EXPECT_EQ(made.size() * 2, Places().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryShippedScene,
                         ::testing::Values(SceneCase{"Bedroom", 0}, SceneCase{"Garden", 0},
                                           SceneCase{"Kitchen", 1}, SceneCase{"Attic", 1},
                                           SceneCase{"Bedroom2", 2}, SceneCase{"Garden2", 2},
                                           SceneCase{"Kitchen2", 3}, SceneCase{"Attic2", 3}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.scene); });

TEST_F(ShippedDispatch, TheWardrobeAlwaysHidesTheSheetGhostItAsksFor) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        platform::SharedRandom().Seed(seed);
        Open({"Bedroom", 0});
        ObjectGhost* wardrobe = nullptr;
        for (ObjectGhost* place : Places()) {
            if (place->SpecifyGhost()) wardrobe = place;
        }
        ASSERT_NE(wardrobe, nullptr);
        EXPECT_EQ(wardrobe->GetSceneObject().Name(), "Wardrobe");
        EXPECT_EQ(wardrobe->ChosenGhostName(), "Sheet");
        // Tapped elsewhere first, so that the wardrobe's own tap does not decide it.
        Tap(Places().back()->GetSceneObject());
        ASSERT_NE(wardrobe->Ghost(), nullptr);
        EXPECT_EQ(wardrobe->Ghost()->GetSceneObject().Name(), "Sheet") << "seed " << seed;
    }
}

TEST_F(ShippedDispatch, AnOddHidingPlaceStaysEmptyRefusesTapsAndKeepsTheLevelFromItsEnd) {
    Open({"Garden", 0});
    ObjectGhost* model = Places().front();
    platform::SceneObject& extra =
        platform::Instantiate(model->GetSceneObject(), *model->GetSceneObject().Parent());
    extra.SetName("Extra Bush");
    extra.GetTransform().SetPosition({0, 2.5f, 0});
    ASSERT_EQ(Places().size(), 5u) << "the copy registers as a fifth hiding place";

    // Two pairs for five places; the one left over is the last the random pass reaches.
    ObjectGhost* const opening = Places().front();
    Tap(opening->GetSceneObject());
    const auto pairs = Pairs();
    ASSERT_EQ(pairs.size(), 2u);
    for (const auto& [a, b] : pairs) {
        if (a == opening || b == opening) {
            ASSERT_TRUE(WinPair(opening, a == opening ? b : a, true));
        }
    }
    for (const auto& [a, b] : pairs) {
        if (a != opening && b != opening) {
            ASSERT_TRUE(WinPair(a, b, false));
        }
    }
    ObjectGhost* empty = Places().back();
    EXPECT_EQ(empty->Ghost(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->Percentage(), 80) << "4 of 5 found";
    Tap(empty->GetSceneObject());
    EXPECT_FALSE(empty->triggered) << "a tap on an empty hiding place is refused";
    Frames(600);
    EXPECT_FALSE(Find("Next")->ActiveSelf()) << "the last step asks for 100 and never comes";
}

}  // namespace
