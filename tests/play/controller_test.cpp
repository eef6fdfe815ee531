/*
 * Checks which containers a controller picks to play and how it keeps track of the players that
 * result. Add puts a container into the list under an id, Play turns containers into players
 * registered under that id, and pausing, aborting and releasing then reach players through it. The
 * fixture's journal records the calls in order and is cleared before a step so that it shows that
 * step alone. Aborted or finished players are released by later frames, so those tests run frames
 * before they look.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/core/log.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using Mode = TrackController::Mode;

// The position is the one set before the first call; calls is how often Play is called without an
// argument.
struct ModeCase {
    const char* name;
    Mode mode;
    int position;
    int calls;
    std::vector<std::string> played;
    int positionAfter;
};

class PlayByMode : public PlayTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PlayByMode, PlaysTheContainersTheModeChooses) {
    const ModeCase& c = GetParam();
    Add("id-a", "a");
    Add("id-b", "b");
    Add("id-c", "c");
    controller->SetMode(c.mode);
    controller->SetPosition(c.position);
    for (int i = 0; i < c.calls; ++i)
        controller->Play();
    EXPECT_EQ(Played(), c.played);
    EXPECT_EQ(controller->Position(), c.positionAfter);
    // No frame has run, so no player has been released, and the three ids together must account
    // for all the plays.
    EXPECT_EQ(controller->Running("id-a") + controller->Running("id-b") + controller->Running("id-c"),
              c.played.size())
        << "every player is registered under its container's id";
}

// Loop moves on first and then plays: with three containers, position 0 gives 1, 2, 0, 1, or b, c,
// a, b. From -5 it goes to -4, which is 2 modulo 3, so c plays and then a. Position mode limits
// the index only for the choice: 7 plays the last container, -1 the first, and the stored position
// stays as it was set. All mode leaves the position alone as well.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayByMode,
    ::testing::Values(
        ModeCase{"LoopStartsAfterTheAuthoredPosition", Mode::Loop, 0, 4, {"b", "c", "a", "b"}, 1},
        ModeCase{"LoopFromANegativePositionStaysInTheList", Mode::Loop, -5, 2, {"c", "a"}, 0},
        // 2^31 is 2 modulo 3; -2^31 + 1 is 2 as well.
        ModeCase{"LoopFromTheLargestPositionGoesOnWithoutOverflow", Mode::Loop, INT_MAX, 2, {"c", "a"}, 0},
        ModeCase{"LoopFromTheSmallestPositionStaysInTheList", Mode::Loop, INT_MIN, 2, {"c", "a"}, 0},
        ModeCase{"PositionAtTheLargestPlaysTheLast", Mode::Position, INT_MAX, 1, {"c"}, INT_MAX},
        ModeCase{"PositionPastTheEndPlaysTheLast", Mode::Position, 7, 2, {"c", "c"}, 7},
        ModeCase{"PositionBelowZeroPlaysTheFirst", Mode::Position, -1, 1, {"a"}, -1},
        ModeCase{
            "AllPlaysEveryContainerInOrderEachCall", Mode::All, 0, 2, {"a", "b", "c", "a", "b", "c"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, RandomModePlaysOneContainerPerCallAndReachesEach) {
    Add("id-a", "a");
    Add("id-b", "b");
    Add("id-c", "c");
    controller->SetMode(Mode::Random);
    // If the draw is even, 60 calls miss one of three containers with a chance of about 8 in
    // 10^11, so the set comparison does not fail by luck.
    for (int i = 0; i < 60; ++i)
        controller->Play();
    const std::vector<std::string> played = Played();
    EXPECT_EQ(played.size(), 60u);
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()), (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(PlayTest, NothingToPlayLeavesTheControllerUnchanged) {
    // An empty list gives nothing to draw from or to take a remainder by, so each mode has to stop
    // before that. Even Loop, which otherwise moves on with each call, stays at 0.
    for (Mode mode : {Mode::Random, Mode::Loop, Mode::All, Mode::Position}) {
        controller->SetMode(mode);
        controller->Play();  // no containers
    }
    EXPECT_EQ(controller->Position(), 0);

    Add("id-a", "a").silent = true;
    controller->Play(0);
    controller->Play(std::string("id-a"));
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(controller->HasEntry("id-a")) << "a container that plays nothing registers nothing";
    // Asking for an id that no container has must not create an entry for it.
    controller->Play(std::string("unknown"));
    EXPECT_FALSE(controller->HasEntry("unknown"));
}

TEST_F(PlayTest, AnIndexOutsideTheListIsLoggedAndPlaysNothing) {
    Add("id-a", "a");
    // Collects the log lines written from here on. With one container only index 0 is valid, so 1
    // is just past the end and -1 just before the start.
    platform::log::Capture capture;
    controller->Play(1);
    controller->Play(-1);
    EXPECT_TRUE(Played().empty());
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Contains("Speaker: no container at index 1 of 1")) << capture.Lines()[0];
    EXPECT_TRUE(capture.Contains("no container at index -1 of 1"));
}

TEST_F(PlayTest, PlayByIdPlaysEveryContainerOfThatIdInListOrder) {
    Add("door", "creak");
    Add("bell", "ring");
    Add("door", "slam");
    controller->Play(std::string("door"));
    EXPECT_EQ(Played(), (std::vector<std::string>{"creak", "slam"}));
    // Both players share the one entry for "door", and the bell between them in the list is passed
    // over.
    EXPECT_EQ(controller->Running("door"), 2u);
    EXPECT_FALSE(controller->HasEntry("bell"));
    controller->Play(std::string("Door"));  // ids compare exactly
    EXPECT_EQ(Played().size(), 2u);
}

TEST_F(PlayTest, LifetimeOfAnIdIsTheLongestUnlessOneIsEndless) {
    Add("id", "short").length = 2.0f;
    Add("id", "long").length = 3.5f;
    // The three results to tell apart are 0 without players, the longest length, and -1 as soon as
    // one player is endless.
    EXPECT_EQ(controller->GetLifetime("id"), 0.0f) << "no players";
    controller->Play(std::string("id"));
    EXPECT_EQ(controller->GetLifetime("id"), 3.5f);
    Add("id", "loop").length = -1.0f;
    // Plays just the third container by its index, so its player is the third one made and is
    // found at Tracks()[2].
    controller->Play(2);
    EXPECT_EQ(controller->GetLifetime("id"), -1.0f);
    Tracks()[2]->done = true;
    Frames(2);
    // Still 3.5 after two frames: the lifetime is the player's full length, not the time it has
    // left.
    EXPECT_EQ(controller->GetLifetime("id"), 3.5f) << "the endless one released";
}

TEST_F(PlayTest, PauseOfAllVisitsAnIdOncePerContainerThatCarriesIt) {
    Add("shared", "a");
    Add("shared", "b");
    controller->Play(std::string("shared"));
    Journal().clear();
    controller->Pause();
    // The walk goes over containers and pauses all players of each one's id. Two containers with
    // the same id and two players make 2 x 2 = 4 calls, in list order.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Pausing", "b.Pausing", "a.Pausing", "b.Pausing"}));
    Journal().clear();
    controller->Resume();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Resuming", "b.Resuming", "a.Resuming", "b.Resuming"}));
}

TEST_F(PlayTest, PauseResumeAndAbortReachThePlayersOfAnIdFirstRegisteredFirst) {
    Add("id", "a");
    Add("other", "x");
    Add("id", "b");
    // All mode starts one player per container, so Tracks() holds a, x and b in that order.
    controller->SetMode(Mode::All);
    controller->Play();
    Journal().clear();
    controller->Pause(std::string("id"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Pausing", "b.Pausing"}));
    // All the players started together and have had equally many updates, so one count serves as
    // the starting point for both the paused one and the running one.
    const int updates = Tracks()[0]->updates;
    Frames(3);
    EXPECT_EQ(Tracks()[0]->updates, updates) << "a paused player is not updated";
    EXPECT_EQ(Tracks()[1]->updates, updates + 3);
    controller->Resume(std::string("id"));
    controller->Abort(std::string("id"));
    controller->Pause(std::string("nobody"));  // an id without an entry does nothing
    // Aborting leaves the release to the next frame. Clearing here keeps the pause and resume
    // calls out of the list checked below.
    Journal().clear();
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Releasing", "container callback id", "b.Releasing",
                                                   "container callback id"}));
    EXPECT_EQ(controller->Running("id"), 0u);
    EXPECT_TRUE(controller->HasEntry("id")) << "the entry stays, empty";
    EXPECT_EQ(controller->Running("other"), 1u);
}

TEST_F(PlayTest, ReleaseRunsTheContainersCallbacksBeforeTheControllerForgetsThePlayer) {
    Add("id", "a");
    controller->Play(0);
    // 99 is a count that cannot occur here, so a callback that never ran is not mistaken for one
    // that saw 0 or 1 players.
    size_t listedInContainerCallback = 99;
    size_t listedInLaterCallback = 99;
    Tracks()[0]->onContainerCallback = [&] { listedInContainerCallback = controller->Running("id"); };
    // Added after the controller's own: runs after it.
    controller->PlayerAt("id", 0)->onRelease.Add(Orvelle::Tools::Player<>::PlayerEvent::Handler::From(
        [&](Orvelle::Tools::Player<>&) { listedInLaterCallback = controller->Running("id"); }));
    Tracks()[0]->done = true;
    Journal().clear();
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Releasing", "container callback id"}));
    EXPECT_EQ(listedInContainerCallback, 1u);
    EXPECT_EQ(listedInLaterCallback, 0u);
    Journal().clear();
    // The controller has let go of the player by now, so neither call has anything to reach, and
    // further frames must not release it a second time.
    controller->Pause(std::string("id"));
    controller->Abort();
    Frames(2);
    EXPECT_TRUE(Journal().empty()) << "a released player gets nothing more, from its controller or the host";
}

}  // namespace
}  // namespace play_test
