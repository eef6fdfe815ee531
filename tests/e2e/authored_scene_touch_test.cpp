// A shipped level scene, loaded as the game loads it, answers a finger: the camera's ray through
// each hiding place's spot on screen meets that hiding place first, and a tap there reaches the
// scene's input loop.

#include <gtest/gtest.h>

#include <vector>

#include "input/touch_event_manager.h"
#include "param_names.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_queries.h"
#include "platform/render/camera.h"
#include "world_test.h"

namespace {

using platform::Engine;
using platform::Input;

class AuthoredSceneTouch : public test::WorldTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR); }
};

TEST_P(AuthoredSceneTouch, EveryHidingPlaceIsTheFirstHitUnderItsOwnSpotAndATapReachesTheInputLoop) {
    ASSERT_NE(platform::SceneLoading::LoadScene(GetParam()), nullptr);
    platform::ScriptedInputBackend fingers;
    Input::Get().SetBackend(&fingers);
    Engine::Get().RunFrame();  // first frames: the input loop starts

    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    std::vector<platform::Collider2D*> places;
    platform::FindObjectsOfType(places);
    ASSERT_GE(places.size(), 4u) << "a level has 4 to 12 hiding places";

    std::vector<platform::RaycastHit2D> hits;
    for (platform::Collider2D* place : places) {
        const platform::Vector3 spot = camera->WorldToScreenPoint(place->GetTransform().Position());
        ASSERT_GT(platform::RaycastAll2D(camera->ScreenPointToRay(spot.xy()), hits), 0u)
            << place->GetSceneObject().Name();
        EXPECT_EQ(hits.front().collider.Get(), place) << place->GetSceneObject().Name();
    }

    const platform::Vector3 spot = camera->WorldToScreenPoint(places.front()->GetTransform().Position());
    fingers.TouchBegin(0, spot.xy());
    Engine::Get().RunFrame();  // collected after the updates, dispatched at the end of the frame
    auto* input = Orvelle::Tools::TouchEventManager::Instance();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsStarted());
    EXPECT_EQ(input->NumInput(Orvelle::Tools::PointerData::TypeEvent::Press), 1);
    EXPECT_TRUE(input->IsInputDown());
    Input::Get().SetBackend(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, AuthoredSceneTouch, ::testing::Values("Bedroom", "Kitchen"),
                         [](const auto& info) { return testing_support::CamelCase(info.param); });

}  // namespace
