// The shipped scenes framed by the camera rig, loaded as the game loads them and played with a
// finger: the wide garden pans under a drag within elastic limits and its props react to a tap;
// upstairs, the ladder and the hatch switch the rig between the bedroom and the attic.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "finite_transforms.h"
#include "game/camera_manned.h"
#include "game/game_states.h"
#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/render/camera.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::CameraManned;
using platform::Engine;
using platform::Vector2;
using platform::Vector3;

void Frames(int count = 1) { Engine::Get().RunFrames(count); }

class RigScene : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        platform::Input::Get().SetBackend(&finger);
    }
    void TearDown() override {
        EXPECT_TRUE(test::EveryTransformIsFinite());
        platform::Input::Get().SetBackend(nullptr);
        platform::Resources::Clear();
    }

    void Load(const char* scene) {
        ASSERT_NE(platform::SceneLoading::LoadScene(scene), nullptr);
        Frames();  // first frames: the input loop starts, the rig takes its place
        rig = CameraManned::MainCamera();
        ASSERT_NE(rig, nullptr);
    }
    platform::Transform& Named(const std::string& name) const {
        platform::SceneObject* found = nullptr;
        Engine::Get().Scenes().ForEachRoot([&](platform::SceneObject& root) {
            if (found == nullptr) found = Find(root, name);
        });
        if (found == nullptr) ADD_FAILURE() << "no object named " << name;
        return found != nullptr ? found->GetTransform() : rig->GetTransform();
    }
    static platform::SceneObject* Find(platform::SceneObject& object, const std::string& name) {
        if (object.Name() == name) return &object;
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            if (platform::SceneObject* found = Find(object.Child(i), name)) return found;
        }
        return nullptr;
    }
    // Where a point of the object (its base plus `up` units) is on the screen.
    Vector2 OnScreen(const std::string& name, float up = 1.0f) const {
        const Vector3 at = Named(name).Position() + Vector3{0, up, 0};
        return platform::Camera::Main()->WorldToScreenPoint(at).xy();
    }
    void Tap(Vector2 at) {
        finger.TouchBegin(0, at);
        Frames();
        finger.TouchEnd(0);
        Frames();
    }
    Vector3 CameraAt() const { return rig->GetTransform().Position(); }

    platform::ScriptedInputBackend finger;
    CameraManned* rig = nullptr;
};

TEST_F(RigScene, TheRigScenesAndTheirPropsReadWithoutFaults) {
    const auto faults = platform::CheckContent(GLOAMWARD_CONTENT_DIR, nullptr);
    for (const std::string& fault : faults) {
        for (const char* mine : {"WideGarden", "Upstairs", "Props/"})
            EXPECT_EQ(fault.find(mine), std::string::npos) << fault;
    }
}

TEST_F(RigScene, TheWideGardenPansUnderADragAndGivesElasticallyAtItsEdge) {
    Load("WideGarden");
    EXPECT_EQ(CameraAt(), (Vector3{0, 0, -10}));

    // From the middle of the screen, 40 pixels a frame to the left: the garden follows the finger
    // (the camera goes right), past the east edge by at most the margin.
    Vector2 at{900, 400};
    finger.TouchBegin(0, at);
    Frames();
    float farthest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        at.x -= 40.0f;
        if (at.x < 100.0f) {  // lift the finger and put it down again on the right
            finger.TouchEnd(0);
            Frames();
            at.x = 1200.0f;
            finger.TouchBegin(0, at);
        } else {
            finger.TouchMove(0, at);
        }
        Frames();
        farthest = std::max(farthest, rig->translationValues.x);
        EXPECT_LE(rig->translationValues.x, 10.1f + 1.0f + 1e-4f) << "within the margin";
    }
    EXPECT_GT(farthest, 10.6f) << "the drag took it well past the edge";
    finger.TouchEnd(0);
    Frames(240);
    EXPECT_NEAR(rig->translationValues.x, 10.1f, 1e-3f) << "pulled back to the edge";
    EXPECT_NEAR(CameraAt().x, 10.1f, 1e-2f);
    EXPECT_NEAR(CameraAt().y, 0.0f, 1e-3f);
    // The east end of the garden is in view now, and its props answer a tap there.
    const Vector2 ball = OnScreen("Ball", 0.9f);
    EXPECT_GT(ball.x, 0.0f);
    EXPECT_LT(ball.x, 1280.0f);
}

TEST_F(RigScene, PropsWobblePulseAndJumpWhenTappedAndSettleBack) {
    Load("WideGarden");
    const platform::Transform& lantern = Named("Lantern");
    const platform::Transform& ball = Named("Ball");
    const Vector3 lanternScale = lantern.LocalScale();
    const Vector3 ballAt = ball.LocalPosition();

    finger.TouchBegin(0, OnScreen("Lantern"));
    Frames(3);
    EXPECT_NE(lantern.LocalScale(), lanternScale) << "a press squishes it at once";
    finger.TouchEnd(0);
    Tap(OnScreen("Ball", 0.9f));
    EXPECT_GT(ball.LocalPosition().y, ballAt.y + 0.5f) << "it jumped";
    EXPECT_EQ(CameraAt(), (Vector3{0, 0, -10})) << "taps do not pan";
    Frames(90);
    EXPECT_EQ(lantern.LocalScale(), lanternScale);
    EXPECT_EQ(ball.LocalPosition(), ballAt);
}

TEST_F(RigScene, ADragThatStartsOnAHidingPlaceDoesNotTouchItButATapDoes) {
    Load("WideGarden");
    const platform::Transform& basket = Named("Basket West");
    const Vector3 rest = basket.LocalScale();

    Vector2 at = OnScreen("Basket West");
    finger.TouchBegin(0, at);
    Frames();
    for (int frame = 0; frame < 6; ++frame) {
        at.x += 30.0f;
        finger.TouchMove(0, at);
        Frames();
    }
    finger.TouchEnd(0);
    for (int frame = 0; frame < 30; ++frame) {
        Frames();
        EXPECT_EQ(basket.LocalScale(), rest) << "the rig cancelled the press: no reaction";
    }
    EXPECT_LT(CameraAt().x, -1.0f) << "and the drag panned";

    Tap(OnScreen("Basket West"));
    EXPECT_NE(basket.LocalScale(), rest) << "a tap reaches it";
}

TEST_F(RigScene, UpstairsTheLadderAndTheHatchSwitchBetweenTwoFramings) {
    Load("Upstairs");
    EXPECT_EQ(rig->inputType, CameraManned::InputType::Data) << "no drag moves this camera";
    Tap(OnScreen("Ladder", 4.0f));
    EXPECT_EQ(rig->selectedIndex, 1);
    Frames(30);
    EXPECT_GT(CameraAt().y, 3.0f) << "gliding up";
    EXPECT_LT(CameraAt().y, 9.9f);
    Frames(240);
    EXPECT_NEAR(CameraAt().y, 10.0f, 1e-3f) << "the attic";
    EXPECT_EQ(rig->translationValues, (Vector2{0, 0})) << "a new framing starts its pan from zero";

    // A change of game state away and back leaves the attic framed.
    auto* states = Orvelle::Gloamward::GameStates::Instance();
    ASSERT_NE(states, nullptr);
    const std::string game = states->currentState;
    states->ChangeState("9acfe83f-92a3-4067-8c3a-10bba57e23eb");  // the menu
    Frames(10);
    states->ChangeState(game);
    Frames(240);
    EXPECT_NEAR(CameraAt().y, 10.0f, 1e-3f) << "still the attic";
    EXPECT_NEAR(CameraAt().x, 0.0f, 1e-3f);

    Tap(OnScreen("Hatch", 0.5f));
    EXPECT_EQ(rig->selectedIndex, 0);
    Frames(300);
    EXPECT_NEAR(CameraAt().y, 0.0f, 1e-3f) << "back in the bedroom";
    EXPECT_NEAR(CameraAt().x, 0.0f, 1e-3f);
}

}  // namespace
