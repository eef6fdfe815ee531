/*
 * Pins down the life of a single player: holding it registers it with the routine host, frames
 * poll it, and a done or aborted track makes it release and leave the host. The tests drive this
 * by setting fields on the shared Track, running frames, and then reading the update count and the
 * Journal. CoroutineHolder::enumerators being empty is the sign that nothing is left registered.
 * The last, parameterized test goes through a controller to show that a throwing hook does not
 * stop the release.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"
#include "play_fixture.h"
#include "runtime/coroutine_holder.h"

namespace play_test {
namespace {

using Orvelle::Tools::CoroutineHolder;

// Builds a player without a container or controller, so its releases run no container callback. It
// is not yet held; frames do not touch it until the test calls Hold.
std::shared_ptr<TrackPlayer> MakePlayer(const std::string& name) {
    auto player = std::make_shared<TrackPlayer>();
    player->elements = std::make_shared<Track>();
    player->elements->name = name;
    return player;
}

TEST_F(PlayTest, AHeldPlayerIsPolledEachFrameUntilItReleasesAndThenNeverAgain) {
    // A weak pointer lets the test see when the host drops the player without keeping it alive
    // itself; the track is shared separately so its counter stays readable.
    std::weak_ptr<TrackPlayer> watch;
    std::shared_ptr<Track> track;
    {
        auto player = MakePlayer("p");
        track = player->elements;
        watch = player;
        player->Hold();
        player->Hold();  // held twice: still polled once per frame
    }
    Frames(3);
    EXPECT_EQ(track->updates, 3);
    ASSERT_FALSE(watch.expired()) << "the routine host keeps a held player alive";
    track->done = true;
    Frames(1);
    EXPECT_EQ(track->updates, 4) << "Updating runs on the frame it releases";
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p.Hold", "p.Hold", "p.Releasing"}));
    EXPECT_TRUE(watch.expired()) << "released: the host let go of it";
    EXPECT_TRUE(CoroutineHolder::enumerators.empty());
    Frames(2);
    EXPECT_EQ(track->updates, 4);
}

// Neither call is skipped when the state is already right, and pauses are not counted: the flag
// simply takes the value of the last call.
TEST_F(PlayTest, PauseAndResumeCallTheirHooksEveryTimeAndTheFlagRecordsTheLast) {
    auto player = MakePlayer("p");
    player->Hold();
    player->Pause();
    player->Pause();
    EXPECT_TRUE(player->IsPaused());
    Frames(2);
    EXPECT_EQ(player->elements->updates, 0);
    player->Resume();
    player->Resume();
    EXPECT_FALSE(player->IsPaused());
    Frames(1);
    EXPECT_EQ(player->elements->updates, 1);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"p.Hold", "p.Pausing", "p.Pausing", "p.Resuming", "p.Resuming"}));
}

// Abort overrides the pause: the next frame still runs Updating once, taking the count from 0 to
// 1, and then Releasing, although the track's done flag was never set.
TEST_F(PlayTest, APlayerAbortedWhilePausedReleasesOnTheNextFrame) {
    auto player = MakePlayer("p");
    player->Hold();
    player->Pause();
    player->Abort();
    EXPECT_TRUE(player->IsAborted());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p.Hold", "p.Pausing"})) << "Abort calls no hook at once";
    Frames(1);
    EXPECT_EQ(player->elements->updates, 1) << "Updating, then Releasing";
    EXPECT_EQ(Journal().back(), "p.Releasing");
    EXPECT_TRUE(CoroutineHolder::enumerators.empty());
}

// The host keeps a held player alive by sharing its ownership, which is impossible for one on the
// stack. The refused Hold must also leave nothing registered.
TEST_F(PlayTest, APlayerThatNoSharedPointerOwnsCannotBeHeld) {
    TrackPlayer loose;
    loose.elements = std::make_shared<Track>();
    EXPECT_THROW(loose.Hold(), std::logic_error);
    EXPECT_TRUE(CoroutineHolder::enumerators.empty());
}

struct ThrowCase {
    const char* name;
    bool inUpdating;  // else in Releasing
    const char* logged;
};

class ThrowingHook : public PlayTest, public ::testing::WithParamInterface<ThrowCase> {};

// The player is logged and released, so its controller does not wait on it for ever.
TEST_P(ThrowingHook, IsLoggedAndThePlayerStillReleasesToItsController) {
    Add("id", "a");
    controller->Play(0);
    // The reference outlives the player's release because Tracks() still owns the track.
    auto& track = *Tracks()[0];
    if (GetParam().inUpdating) {
        track.onUpdating = [] { throw std::runtime_error("no sound card"); };
    } else {
        track.done = true;
        // The container's callback is added in Play, ahead of the controller's, so this throw
        // comes first and the test shows that the later callback still runs.
        track.onContainerCallback = [] { throw std::runtime_error("pool is full"); };
    }
    platform::log::Capture capture;
    Frames(1);
    // One failure gives exactly one log line, which has to name both the hook and the player with
    // its controller id.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains(GetParam().logged)) << capture.Lines()[0];
    EXPECT_TRUE(capture.Contains("TrackPlayer 'id' threw")) << capture.Lines()[0];
    EXPECT_EQ(controller->Running("id"), 0u) << "the controller's callback ran";
    EXPECT_TRUE(Orvelle::Tools::CoroutineHolder::enumerators.empty());
}

INSTANTIATE_TEST_SUITE_P(Hooks, ThrowingHook,
                         ::testing::Values(ThrowCase{"Updating", true, "Updating of play_test::TrackPlayer"},
                                           ThrowCase{"ReleaseCallback", false, "a release callback of"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace play_test
