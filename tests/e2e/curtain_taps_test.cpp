// A child tapping behind the closed curtain: from the moment the next level's scene is there until
// its level has started, every frame presses or releases a hiding place, by finger or with the
// focus ring's Space. None of it may reach the places: when the curtain opens the level looks as
// it was authored, and it is then won the normal way.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/game_signals.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "game_driver.h"
#include "keyboard_access.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"

namespace {

using Orvelle::Gloamward::GameSignals;
using Orvelle::Gloamward::LevelManager;
using Orvelle::Gloamward::ObjectGhost;
using platform::SceneObject;

enum class Taps { Finger, RingSpace };

// Whether each object below a hiding place is shown: a tap that got through opens a door.
void Shown(const SceneObject& object, std::vector<bool>& out) {
    out.push_back(object.ActiveSelf());
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Shown(object.Child(i), out);
}

std::vector<bool> PlacesShown() {
    std::vector<bool> out;
    if (LevelManager* manager = LevelManager::Instance()) {
        for (const auto& place : manager->objectGhosts) {
            if (place) Shown(place->GetSceneObject(), out);
        }
    }
    return out;
}

class CurtainTaps : public e2e::GameDriver, public ::testing::WithParamInterface<Taps> {
  protected:
    void SetUp() override {
        GameSignals::levelStarted.Listen<&CurtainTaps::OnLevelStarted>(this, true);
        if (GetParam() == Taps::RingSpace) {
            access.emplace(0.0f);
            access->Install(nullptr);
        }
    }
    void TearDown() override { GameSignals::levelStarted.Listen<&CurtainTaps::OnLevelStarted>(this, false); }

    // What the taps behind the curtain left, read the moment the level starts.
    void OnLevelStarted(LevelManager& manager) {
        started = true;
        dispatchedBefore = manager.toDispatch.has_value();
        shownAtStart = PlacesShown();
        for (const ObjectGhost* place : Places())
            if (place->triggered) selectedBefore.push_back(place->GetSceneObject().Name());
    }

    // The next level's scene, before its level has started.
    bool Waiting(const std::string& from) const {
        return !started && LevelManager::Instance() != nullptr && SceneName() != from;
    }

    // Whether the ring stands on a hiding place (or on something below one).
    bool RingOnPlace() {
        const platform::Component* focused = access->Ring().Focused();
        for (const SceneObject* at = focused != nullptr ? &focused->GetSceneObject() : nullptr; at != nullptr;
             at = at->Parent()) {
            if (at->GetComponent<ObjectGhost>() != nullptr) return true;
        }
        return false;
    }

    // One frame of a tap on `place`: a press or its release; with the ring, Space on the place it
    // stands on or Tab on to the next (the ring only ever taps hiding places).
    void TapFrame(ObjectGhost& place, int frame) {
        if (GetParam() == Taps::RingSpace) {
            fingers.KeyPress(RingOnPlace() && frame % 2 == 1 ? platform::KeyCode::Space
                                                             : platform::KeyCode::Tab);
        } else {
            const platform::Camera* camera = platform::Camera::Main();
            if (frame % 2 == 0 && camera != nullptr) {
                fingers.TouchBegin(0, camera->WorldToScreenPoint(place.GetTransform().Position()).xy());
            } else {
                fingers.TouchEnd(0);
            }
        }
        Frame();
    }

    std::optional<gloamward::app::KeyboardAccess> access;
    bool started = false;
    bool dispatchedBefore = false;
    std::vector<bool> shownAtStart;
    std::vector<std::string> selectedBefore;
};

TEST_P(CurtainTaps, TapsBeforeTheLevelStartsReachNoHidingPlaceAndTheLevelIsThenWonNormally) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    Frames(2);
    SceneObject* play = Find("Play");
    ASSERT_NE(play, nullptr);
    TapUi(*play);
    const std::string menu = "Menu";
    ASSERT_TRUE(RunUntil([&] { return Waiting(menu) || started; })) << "the first level never came";
    ASSERT_FALSE(started) << "no frame between the scene's load and the level's start";
    const std::vector<bool> authored = PlacesShown();

    int frames = 0;
    while (Waiting(menu) && frames < 600) {
        const std::vector<ObjectGhost*> places = Places();
        ASSERT_FALSE(places.empty());
        TapFrame(*places[static_cast<size_t>(frames / 2) % places.size()], frames);
        ++frames;
    }
    // A press of the start's own frame is the level's first tap, and WinLevel takes it up; the
    // ring's tap of the last Space would land later still, so the ring goes now.
    access.reset();
    fingers.TouchEnd(0);
    ASSERT_TRUE(started);
    EXPECT_GE(frames, 2 * static_cast<int>(Places().size())) << "every place was tapped behind the curtain";

    EXPECT_FALSE(dispatchedBefore) << "no ghost was dispatched";
    EXPECT_EQ(shownAtStart, authored) << "a hiding place answered a tap behind the curtain";
    EXPECT_EQ(selectedBefore, std::vector<std::string>{});

    ASSERT_TRUE(SettleAfterLoad());
    SceneObject* next = WinLevel();
    ASSERT_NE(next, nullptr);
    for (const ObjectGhost* place : Places())
        EXPECT_TRUE(place->won) << place->GetSceneObject().Name();
}

INSTANTIATE_TEST_SUITE_P(ByFingerAndByRing, CurtainTaps, ::testing::Values(Taps::Finger, Taps::RingSpace),
                         [](const auto& info) {
                             return info.param == Taps::Finger ? "Finger" : "RingSpace";
                         });

}  // namespace
