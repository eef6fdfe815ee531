// The shipped content as a whole, checked with every library of the game linked: no fault
// anywhere, and level scenes that a child can play — an even number of hiding places growing
// from level to level, each drawn closed, and its touch area a little larger than its picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/catalogue/level_data.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "world_test.h"

namespace {

// Checks the content directory itself, without playing. One test runs the content checker over all
// of it; the other follows the level list, loads every scene named there and examines the hiding
// places held by that scene's LevelManager. Two running numbers carry the comparison: one between
// scenes of the same level, one from level to level.
class ShippedContent : public test::WorldTest {
  protected:
    void SetUp() override { platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR); }
};

TEST_F(ShippedContent, ChecksWithoutAFault) {
    size_t files = 0;
    const auto faults = platform::CheckContent(GLOAMWARD_CONTENT_DIR, &files);
    // CheckContent also reports how many files it read. The lower limit keeps a wrong or nearly
    // empty directory from passing just because it has no faults.
    EXPECT_GE(files, 50u);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

TEST_F(ShippedContent, EachLevelHasMoreHidingPlacesThanTheOneBeforeAnEvenNumberDrawnClosedAndEasyToHit) {
    auto* list = platform::Resources::Load<Orvelle::Gloamward::LevelData>("Levels/LevelData");
    ASSERT_NE(list, nullptr);
    // Starting from 0 with a strict comparison below, even the first level must have at least one
    // hiding place.
    size_t before = 0;
    for (const auto& level : list->levels) {
        ASSERT_GE(level.scenes.size(), 2u);
        // Zero means that no scene of this level has been counted yet, so the first scene sets the
        // number and the later ones must match it.
        size_t count = 0;
        for (const std::string& name : level.scenes) {
            ASSERT_NE(platform::SceneLoading::LoadScene(name), nullptr) << name;
            auto* manager = Orvelle::Gloamward::LevelManager::Instance();
            ASSERT_NE(manager, nullptr) << name;
            const auto& places = manager->objectGhosts;
            EXPECT_EQ(places.size() % 2, 0u) << name << ": ghosts come in pairs";
            EXPECT_TRUE(count == 0 || count == places.size()) << name << ": the scenes of a level are alike";
            count = places.size();
            for (const auto& place : places) {
                const platform::SceneObject& object = place->GetSceneObject();
                const auto* area = object.GetComponent<platform::BoxCollider2D>();
                // The closed picture must be the first child of the place's first child. Both
                // child counts are tested first, so a place built differently gives null and fails
                // with its name below.
                const platform::SceneObject* closed =
                    object.ChildCount() > 0 && object.Child(0).ChildCount() > 0 ? &object.Child(0).Child(0)
                                                                                : nullptr;
                ASSERT_TRUE(area != nullptr && closed != nullptr && closed->Name() == "Closed")
                    << name << "/" << object.Name();
                EXPECT_TRUE(closed->ActiveSelf()) << name << "/" << object.Name() << " starts closed";
                const auto* picture = closed->GetComponent<platform::SpriteRenderer>();
                ASSERT_TRUE(picture != nullptr && picture->sprite) << name << "/" << object.Name();
                // Pixels divided by pixels per unit give the picture's size in world units, the
                // measure the collider uses. A picture 200 pixels wide at 100 per unit is 2 units
                // wide, so its touch area must be wider than 2 and narrower than 2.5.
                const float width = static_cast<float>(picture->sprite->Width()) / picture->pixelsPerUnit;
                const float height = static_cast<float>(picture->sprite->Height()) / picture->pixelsPerUnit;
                EXPECT_GT(area->Size().x, width) << name << "/" << object.Name();
                EXPECT_GT(area->Size().y, height) << name << "/" << object.Name();
                EXPECT_LT(area->Size().x, width * 1.25f) << name << "/" << object.Name();
            }
        }
        // Strictly more than the level before; an equal number fails too.
        EXPECT_GT(count, before) << level.scenes.front();
        before = count;
    }
    // After the loop this holds the count of the last level in the list.
    EXPECT_EQ(before, 12u) << "the last level has twelve";
}

}  // namespace
