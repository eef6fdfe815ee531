// The shipped scenes of the scene helpers, loaded as the game loads them and touched: in the
// garden the lamp glows as the finger nears, the eyes look at it and the flag waves; in the level
// list a drag scrolls the list without choosing a level, and a long press shows a peeking ghost
// and, let go, starts the transition, which fades the music out.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/alpha_check.h"
#include "game/follow_target.h"
#include "game/volume_manager.h"
#include "input/button_repeatable.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/render/camera.h"
#include "platform/ui/scrolling_container.h"
#include "sceneflow/transition.h"
#include "util/wavy_sprite.h"
#include "world_test.h"

namespace {

using platform::Engine;
using platform::Vector2;
using platform::Vector3;

template <class T>
T* FindOne() {
    std::vector<T*> found;
    platform::FindObjectsOfType(found);
    return found.empty() ? nullptr : found.front();
}

class HelperScenes : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        platform::Input::Get().SetBackend(&fingers);
    }
    void TearDown() override { platform::Input::Get().SetBackend(nullptr); }
    static void Frames(int count) { Engine::Get().RunFrames(count); }

    platform::ScriptedInputBackend fingers;
};

TEST_F(HelperScenes, InTheGardenTheLampGlowsAsTheFingerNearsAndTheEyesLookAtIt) {
    ASSERT_NE(platform::SceneLoading::LoadScene("Nightfall"), nullptr);
    Frames(2);
    const platform::Camera* camera = platform::Camera::Main();
    auto* lamp = FindOne<Orvelle::Gloamward::AlphaCheck>();
    auto* flag = FindOne<WavySprite>();
    ASSERT_TRUE(camera != nullptr && lamp != nullptr && flag != nullptr);
    ASSERT_NE(flag->mat.Get(), nullptr);
    EXPECT_EQ(flag->mat->shader, "Custom/WavySprite");
    EXPECT_EQ(flag->mesh->vertices.size(), 18u * 8u);
    std::vector<Orvelle::Gloamward::FollowTarget*> followers;
    platform::FindObjectsOfType(followers);
    // The pupils' lean from their eyes, along x: all of one sign, or 0 when they disagree.
    const auto lean = [&followers] {
        float sign = 0.0f;
        for (const auto* follower : followers) {
            if (follower->limit >= 1.0f) continue;  // the sparkle's, which goes anywhere
            for (const auto& pupil : follower->isFollowing) {
                const platform::Transform& t = pupil->GetTransform();
                const Vector3 offset = t.Position() - t.Parent()->Position();
                EXPECT_LE(offset.Length(), follower->limit + 1e-4f) << pupil->Path();
                const float side = offset.x > 0.0f ? 1.0f : -1.0f;
                if (sign != 0.0f && sign != side) return 0.0f;
                sign = side;
            }
        }
        return sign;
    };

    // Far from the lamp, up on the left; then beside the lamp, on the right.
    const Vector3 lampAt = lamp->GetTransform().Position();
    fingers.TouchBegin(0, camera->WorldToScreenPoint({-7, 3, 0}).xy());
    Frames(5);
    EXPECT_LT(lamp->renderer->color.a, 0.05f);
    EXPECT_EQ(lean(), -1.0f) << "the eyes look left";
    fingers.TouchMove(0, camera->WorldToScreenPoint(lampAt + Vector3{0.3f, 0, 0}).xy());
    Frames(5);
    EXPECT_GT(lamp->renderer->color.a, 0.95f);
    EXPECT_EQ(lean(), 1.0f) << "and then right, toward the lamp";
    fingers.TouchEnd(0);
    Frames(60);
}

TEST_F(HelperScenes, InTheLevelListADragScrollsAndAHoldPeeksThenChoosesTheLevel) {
    ASSERT_NE(platform::SceneLoading::LoadScene("LevelSelect"), nullptr);
    Frames(2);
    auto* list = FindOne<platform::ScrollingContainer>();
    std::vector<Orvelle::Tools::ButtonRepeatable*> buttons;
    platform::FindObjectsOfType(buttons);
    ASSERT_TRUE(list != nullptr && buttons.size() >= 4u);
    EXPECT_EQ(buttons.front()->container.Get(), list);
    auto* screen = Orvelle::Tools::Transition::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetSceneObject().Name(), "Transition") << "the scene's own screen, not a bare one";
    const auto middleOf = [](const Orvelle::Tools::ButtonRepeatable* button) {
        const platform::PixelRect at = button->GetComponent<platform::AnchoredRect>()->ScreenRect();
        return Vector2{at.x + at.width / 2, at.y + at.height / 2};
    };

    const Vector2 start = middleOf(buttons.front());
    fingers.TouchBegin(0, start);
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
        fingers.TouchMove(0, start - Vector2{0, 40.0f * static_cast<float>(i)});
        Frames(1);
    }
    fingers.TouchEnd(0);
    Frames(1);
    EXPECT_FLOAT_EQ(list->content->anchoredPosition.y, -240.0f) << "the list followed the finger up";
    EXPECT_FALSE(screen->loading) << "a scroll chooses nothing";

    Orvelle::Tools::ButtonRepeatable* second = buttons[1];
    platform::SceneObject& peek = second->GetSceneObject().Child(1);
    ASSERT_EQ(peek.Name(), "Peek");
    fingers.TouchBegin(0, middleOf(second));
    Frames(10);
    EXPECT_FALSE(peek.ActiveSelf());
    Frames(30);
    EXPECT_TRUE(peek.ActiveSelf()) << "a long press shows the ghost";
    fingers.TouchEnd(0);
    Frames(2);
    EXPECT_FALSE(peek.ActiveSelf());
    EXPECT_TRUE(screen->loading) << "letting go over the picture chooses the level";
    auto* volume = Orvelle::Gloamward::VolumeManager::Instance();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->time, Orvelle::Gloamward::VolumeManager::TransitionTime::Out) << "the music fades out";
}

}  // namespace
