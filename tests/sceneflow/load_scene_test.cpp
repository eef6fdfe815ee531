/*
 * Checks how a door component hands its settings to the transition screen and gets its target
 * scene loaded. With the screen in use, Load passes on the look and the pre-delay and the scene
 * changes over later frames; without it, the look is still set but the scene changes inside the
 * call. Play changes the scene and leaves the look alone. The states recorded from the screen show
 * whether it ran.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "sceneflow/load_scene.h"
#include "transition_fixture.h"

namespace sceneflow_test {
namespace {

using Orvelle::Tools::LoadScene;
using platform::SceneObject;

LoadScene& MakeDoor(const char* scene, bool useTransition, int look, float delay) {
    auto& door = SceneObject::Create("Door").AddComponent<LoadScene>();
    door.sceneToLoad = scene;
    door.useTransition = useTransition;
    door.transitionSelect = look;
    door.delay = delay;
    return door;
}

TEST_F(TransitionTest, LoadSceneWithTheScreenHandsItTheLookAndThePreDelay) {
    Transition& screen = OpenMeadow();
    // Recording starts before the load so that the first states are caught too.
    Record(screen);
    MakeDoor("Attic", true, 2, 0.25f).Load();
    EXPECT_TRUE(screen.loading);
    EXPECT_FLOAT_EQ(screen.preDelay, 0.25f);
    // The delay of the chosen look shows which one was picked: look 2 carries 2.0 and look 4
    // carries 4.0.
    EXPECT_FLOAT_EQ(screen.transitionSelect.delay, 2.0f);
    EXPECT_EQ(ActiveSceneName(), "Meadow");
    RunUntilIdle(screen);
    EXPECT_EQ(States(), LoadOrder());
    EXPECT_EQ(ActiveSceneName(), "Attic");
}

TEST_F(TransitionTest, LoadSceneWithoutTheScreenLoadsAtOnceYetSetsTheLookAndPlayLeavesTheLookAlone) {
    Transition& screen = OpenMeadow();
    Record(screen);
    MakeDoor("Attic", false, 4, 0.5f).Load();
    EXPECT_EQ(ActiveSceneName(), "Attic");
    EXPECT_FLOAT_EQ(screen.transitionSelect.delay, 4.0f);
    EXPECT_FALSE(screen.loading);
    // The door's 0.5 was not passed on, since the screen takes no part in this load.
    EXPECT_FLOAT_EQ(screen.preDelay, 0.0f);

    // Play unloads the door's own scene, and with it the door, while it runs.
    MakeDoor("Cellar", true, 7, 0.0f).Play();
    EXPECT_EQ(ActiveSceneName(), "Cellar");
    EXPECT_FLOAT_EQ(screen.transitionSelect.delay, 4.0f);
    // Gives a transition started by mistake time to report a state; none may have been seen since
    // recording began.
    platform::Engine::Get().RunFrames(3);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(TransitionTest, AnAuthoredLoadOnAwakeFindsTheScreenOfItsSceneBeforeItsFirstFrame) {
    // No frame runs before the checks below, so the values they find were set while the scene was
    // being created.
    ASSERT_NE(platform::SceneLoading::LoadScene("Gate"), nullptr);
    Transition* screen = Transition::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->loading) << "the load began as the scene was created";
    EXPECT_FLOAT_EQ(screen->preDelay, 0.25f);
    EXPECT_FLOAT_EQ(screen->transitionSelect.delay, 2.0f);
    RunUntilIdle(*screen);
    EXPECT_EQ(ActiveSceneName(), "Cellar");
    // The screen has left its own scene for the kept one, so it is still there after Gate is
    // replaced by Cellar.
    EXPECT_EQ(screen->GetSceneObject().GetScene(), &platform::Engine::Get().Scenes().KeptScene());
}

}  // namespace
}  // namespace sceneflow_test
