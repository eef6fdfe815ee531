// Shipped levels as the child sees them, drawn off-screen in the middle of a game: a tapped hiding
// place shows its open picture with its ghost in front, and a found pair floats above its hiding
// places. With GW_SCREENSHOT_DIR set, the frames are kept there as PNG files to look at.

#include <gtest/gtest.h>

#include <string>

#include "drawn_frame.h"
#include "game/catalogue/level_data.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game_driver.h"
#include "param_names.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace {

using Orvelle::Gloamward::ObjectGhost;

class DrawnLevel : public e2e::GameDriver, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(drawn_.Open()); }

    // The drawn colour under `object`'s position, seen through the main camera.
    platform::Pixel PixelUnder(const platform::SceneObject& object, float up = 0.0f) const {
        platform::Vector3 at = object.GetTransform().Position();
        at.y += up;
        const platform::Vector3 spot = platform::Camera::Main()->WorldToScreenPoint(at);
        return drawn_.Target().PixelAt(static_cast<int>(spot.x), static_cast<int>(spot.y));
    }

    void Keep(const std::string& name) const { drawn_.Keep(name); }

    e2e::DrawnFrame drawn_;
};

TEST_P(DrawnLevel, ATappedHidingPlaceOpensOnItsGhostAndAFoundPairFloatsAboveItsPlaces) {
    ASSERT_NE(platform::SceneLoading::LoadScene(GetParam()), nullptr);
    auto* list = platform::Resources::Load<Orvelle::Gloamward::LevelData>("Levels/LevelData");
    ASSERT_NE(list, nullptr);
    const int level = std::string(GetParam()) == "Bedroom" ? 0 : 3;
    Orvelle::Gloamward::LevelManager::Instance()->InitLevel(list, level);
    Frames(5);

    ObjectGhost* first = Places().front();
    const platform::Pixel closed = PixelUnder(first->GetSceneObject());
    Tap(first->GetSceneObject());
    const auto pairs = Pairs();
    ASSERT_FALSE(pairs.empty());
    ObjectGhost* partner = nullptr;
    for (const auto& [a, b] : pairs) {
        if (a == first) partner = b;
        if (b == first) partner = a;
    }
    ASSERT_NE(partner, nullptr);
    ASSERT_TRUE(WinPair(first, partner, true));
    Frames(30);  // the found ghosts settle above their places

    // Another pair's first half, shown and waiting for its second.
    ObjectGhost* waiting = nullptr;
    for (const auto& [a, b] : pairs) {
        if (a != first && b != first) waiting = a;
    }
    ASSERT_NE(waiting, nullptr);
    Tap(waiting->GetSceneObject());
    Frames(30);
    Keep(std::string("mid-game-") + GetParam());

    const platform::SceneObject& ghost = first->Ghost()->GetSceneObject();
    EXPECT_NE(PixelUnder(ghost, 1.3f), closed) << "the found ghost is drawn above its hiding place";
    EXPECT_TRUE(first->GetSceneObject().Child(0).Child(1).ActiveSelf()) << "a found hiding place stays open";
    EXPECT_TRUE(waiting->GetSceneObject().Child(0).Child(1).ActiveSelf())
        << "a selected hiding place is open";
    EXPECT_FALSE(waiting->GetSceneObject().Child(0).Child(0).ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, DrawnLevel, ::testing::Values("Bedroom", "Attic2"),
                         [](const auto& info) { return testing_support::CamelCase(info.param); });

}  // namespace
