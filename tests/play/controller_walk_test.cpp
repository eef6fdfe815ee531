// Game code called from a controller's walks or a player's release may destroy the controller's
// object, at once, while the walk is on. Run under AddressSanitizer: a walk that touched the
// controller after that would read freed memory.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "play_fixture.h"
#include "runtime/coroutine_holder.h"

namespace play_test {
namespace {

using Mode = TrackController::Mode;

TEST_F(PlayTest, PlayersOutliveTheirDestroyedControllerAndReleaseCleanly) {
    Add("id", "a");
    Add("id", "b").length = -1.0f;
    controller->Play(std::string("id"));
    platform::Ref<TrackController> ref(controller);
    platform::Engine::Get().DestroyImmediate(object);
    ASSERT_FALSE(ref);
    Frames(2);
    EXPECT_EQ(Tracks()[0]->updates, 2) << "the players run on";
    platform::log::Capture capture;
    Journal().clear();
    Tracks()[0]->done = true;
    Tracks()[1]->done = true;
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Releasing", "container callback id", "b.Releasing",
                                                   "container callback id"}));
    EXPECT_TRUE(capture.Lines().empty()) << "the gone controller's callback is skipped without a word";
    EXPECT_TRUE(Orvelle::Tools::CoroutineHolder::enumerators.empty());
}

TEST_F(PlayTest, AHookThatDestroysTheControllerMidWalkEndsTheWalk) {
    Add("id", "a");
    Add("id", "b");
    Add("other", "c");
    controller->SetMode(Mode::All);
    controller->Play();
    Tracks()[0]->onPausing = [this] { platform::Engine::Get().DestroyImmediate(object); };
    Journal().clear();
    controller->Pause();  // walks the containers, then the players of each id
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Pausing"}));
    EXPECT_FALSE(Tracks()[1]->done);
    Frames(1);
    EXPECT_EQ(Tracks()[1]->updates, 1) << "the players the walk did not reach still run";
}

TEST_F(PlayTest, AContainerThatDestroysTheControllerWhilePlayingAllEndsThePlay) {
    Add("id", "a");
    Add("id", "b").onPlay = [this] { platform::Engine::Get().DestroyImmediate(object); };
    Add("id", "c");
    controller->SetMode(Mode::All);
    controller->Play();
    EXPECT_EQ(Played(), (std::vector<std::string>{"a", "b"})) << "b's player runs on, unowned; c never plays";
    Tracks()[1]->done = true;
    Frames(1);
    EXPECT_EQ(Journal().back(), "container callback ") << "released without ever getting a controller id";
}

TEST_F(PlayTest, AReleaseCallbackThatDestroysTheControllerSkipsOnlyTheControllersCallback) {
    Add("id", "a");
    Add("id", "b");
    controller->Play(std::string("id"));
    Tracks()[0]->onContainerCallback = [this] { platform::Engine::Get().DestroyImmediate(object); };
    Tracks()[0]->done = true;
    Tracks()[1]->done = true;
    Journal().clear();
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Releasing", "container callback id", "b.Releasing",
                                                   "container callback id"}));
    EXPECT_TRUE(Orvelle::Tools::CoroutineHolder::enumerators.empty());
}

TEST_F(PlayTest, AWalkVisitsOnlyThePlayersRegisteredWhenItBegan) {
    Add("id", "a");
    Add("id", "b");
    controller->Play(std::string("id"));
    // Pausing a plays both again: the two new players are not paused by this walk.
    Tracks()[0]->onPausing = [this] { controller->Play(std::string("id")); };
    Journal().clear();
    controller->Pause(std::string("id"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Pausing", "a.Hold", "b.Hold", "b.Pausing"}));
    EXPECT_EQ(controller->Running("id"), 4u);
    EXPECT_FALSE(controller->PlayerAt("id", 2)->IsPaused());
}

TEST_F(PlayTest, AWalkSkipsPlayersReleasedDuringItAndVisitsTheRestOnce) {
    Add("id", "a");
    Add("id", "b");
    Add("id", "c");
    controller->Play(std::string("id"));
    // While a pauses, b releases (its poll runs from inside the hook) and leaves the list.
    Tracks()[0]->onPausing = [] {
        Tracks()[1]->done = true;
        platform::Engine::Get().RunFrame();
    };
    Journal().clear();
    controller->Pause(std::string("id"));
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"a.Pausing", "b.Releasing", "container callback id", "c.Pausing"}));
    EXPECT_EQ(controller->Running("id"), 2u);
}

}  // namespace
}  // namespace play_test
