// What end-of-line callbacks may do to the followers and lines around them, and what a steady frame
// of many followers costs.

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "param_names.h"
#include "platform/core/delegate.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "tracks_fixture.h"

namespace tracks_test {
namespace {

using Callback = platform::Delegate<void()>;

// What the first end-of-line callback destroys, seen from the follower that owns the callback.
// Earlier and later refer to the order in which the followers are made.
enum class Victim { Itself, EarlierFollower, LaterFollower, OtherLine, OwnLine };

struct WalkCase {
    std::string name;
    Victim victim;
    bool immediate;  // DestroyImmediate, else Destroy at the end of the frame
};

class DestroyingCallback : public test::WorldTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(DestroyingCallback, LeavesEveryOtherFollowerAndLineWorking) {
    const WalkCase& c = GetParam();
    Line& shortLine = Tenths({0, 0, 0}, {1, 0, 0});  // ends after 10 frames
    // Forty long, so at 0.1 a frame its followers are still under way when the test ends, and only
    // the short line's two followers run callbacks.
    Line& longLine = Tenths({0, 5, 0}, {40, 5, 0});
    LineFollower& earlier = MakeFollower(FollowerSetup().At({0, 5, 0}).On(&longLine));
    LineFollower& ending = MakeFollower(FollowerSetup().On(&shortLine));
    LineFollower& alsoEnding =
        MakeFollower(FollowerSetup().On(&shortLine));  // ends in the same frame, after it
    LineFollower& later = MakeFollower(FollowerSetup().At({0, 5, 0}).On(&longLine));
    // Refs rather than pointers: they read as null once their follower is destroyed, which lets
    // the checks below skip it.
    std::vector<platform::Ref<LineFollower>> all = {&earlier, &ending, &alsoEnding, &later};

    // Each case aims at the scene object, so the follower or line goes together with the object
    // that holds it.
    platform::Object* victim = nullptr;
    switch (c.victim) {
        case Victim::Itself:
            victim = &ending.GetSceneObject();
            break;
        case Victim::EarlierFollower:
            victim = &earlier.GetSceneObject();
            break;
        case Victim::LaterFollower:
            victim = &later.GetSceneObject();
            break;
        case Victim::OtherLine:
            victim = &longLine.GetSceneObject();
            break;
        case Victim::OwnLine:
            victim = &shortLine.GetSceneObject();
            break;
    }
    const platform::Ref<platform::Object> target(victim);
    const bool immediate = c.immediate;
    int after = 0;
    int alsoEnded = 0;
    // The Ref and the flag are captured by value. The callback thus holds no reference to the
    // follower, which may be the very thing it destroys.
    ending.endOfLine.Add(Callback::From([target, immediate] {
        if (immediate) {
            platform::DestroyImmediate(target.Get());
        } else {
            platform::Destroy(target.Get());
        }
    }));
    ending.endOfLine.Add(Callback::From([&after] { ++after; }));  // a snapshot: still called
    alsoEnding.endOfLine.Add(Callback::From([&alsoEnded] { ++alsoEnded; }));
    for (const auto& follower : all)
        follower->StartMove();

    // The short line ends around frame 10. The remaining frames give the walk over followers and
    // lines time to stumble on anything left behind by the destruction.
    platform::Engine::Get().RunFrames(30);
    EXPECT_TRUE(target.IsNull());
    EXPECT_EQ(after, 1);
    // Its line gone, the other follower of the short line never reaches the end.
    EXPECT_EQ(alsoEnded, c.victim == Victim::OwnLine ? 0 : 1);
    // Counts the survivors, to be matched against the static list of followers: a destroyed one
    // must have left that list, and no other may be missing from it.
    size_t live = 0;
    for (const auto& handle : all) {
        const LineFollower* follower = handle.Get();
        if (follower == nullptr) continue;
        ++live;
        EXPECT_TRUE(Finite(WorldOf(*follower)));
        // Thirty frames of 0.1 put these followers at x = 3, so none lost or repeated a step. If
        // the long line is the victim, this Ref is null and the block below checks them instead.
        if (follower->line.Get() == &longLine) {
            EXPECT_TRUE(Near(WorldOf(*follower), Vector3{3, 5, 0}, 1e-3f));
        }
    }
    EXPECT_EQ(LineFollower::Followers().size(), live);
    if (c.victim == Victim::OtherLine) {
        // Their line gone, the long line's followers stand where they were when it went.
        const Vector3 stood[] = {WorldOf(earlier), WorldOf(later)};
        // More frames must not move a follower that has no line. It stopped near x = 1, about ten
        // steps of 0.1 in, hence the bound of 1.2.
        platform::Engine::Get().RunFrames(5);
        EXPECT_EQ(WorldOf(earlier), stood[0]);
        EXPECT_EQ(WorldOf(later), stood[1]);
        EXPECT_LT(stood[0].x, 1.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyingCallback,
    ::testing::Values(WalkCase{"itself at once", Victim::Itself, true},
                      WalkCase{"itself at the end of the frame", Victim::Itself, false},
                      WalkCase{"an earlier follower at once", Victim::EarlierFollower, true},
                      WalkCase{"a later follower at once", Victim::LaterFollower, true},
                      WalkCase{"a later follower at the end of the frame", Victim::LaterFollower, false},
                      WalkCase{"another line at once", Victim::OtherLine, true},
                      WalkCase{"its own line at once", Victim::OwnLine, true}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

class FollowerWalks : public test::WorldTest {};

// Three callbacks run in the order they were added: one throws, one has lost its target and one
// counts. The count proves that neither of the first two ends the round.
TEST_F(FollowerWalks, CallbacksThatThrowAreLoggedAndTheOthersStillRun) {
    LineFollower& follower = MakeFollower();
    LineFollower& gone = MakeFollower();
    int calls = 0;
    follower.endOfLine.Add(Callback::From([] { throw std::runtime_error("no more track"); }));
    follower.endOfLine.Add(Callback::Bind<&LineFollower::Next>(&gone));  // its target destroyed below
    follower.endOfLine.Add(Callback::From([&calls] { ++calls; }));
    platform::DestroyImmediate(&gone.GetSceneObject());
    // Done before the capture begins, so that only lines logged by EndOfLine count towards the
    // single line expected.
    follower.ForcePosition(1.0f, 0);

    platform::log::Capture capture;
    follower.EndOfLine();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(capture.Lines().size(), 1u) << "a callback whose target is gone is skipped without a word";
    EXPECT_TRUE(capture.Contains(
        "an endOfLine callback of Orvelle.Utils.LineFollower on 'follower' threw: no more track"))
        << capture.Lines()[0];
}

TEST_F(FollowerWalks, ACallbackMayDestroyItsFollowerOutsideTheFrameAndThrow) {
    LineFollower& follower = MakeFollower();
    // The test needs the Ref to ask afterwards whether the follower is gone; the plain reference
    // must not be used once EndOfLine has run.
    const platform::Ref<LineFollower> handle(&follower);
    int calls = 0;
    // Outside every engine walk its memory goes at once: nothing of it may be read after this.
    follower.endOfLine.Add(Callback::From([handle] {
        // Destroying comes before the throw, so the error is handled when the follower no longer
        // exists. The message therefore cannot name its object, unlike the one for a living
        // follower.
        platform::DestroyImmediate(&handle->GetSceneObject());
        throw std::runtime_error("gone");
    }));
    follower.endOfLine.Add(Callback::From([&calls] { ++calls; }));
    follower.ForcePosition(1.0f, 0);
    platform::log::Capture capture;
    follower.EndOfLine();
    EXPECT_TRUE(handle.IsNull());
    // The second callback belonged to the destroyed follower too, yet it still runs, once.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture.Contains("an endOfLine callback threw after its LineFollower was destroyed: gone"));
    EXPECT_TRUE(LineFollower::Followers().empty());
}

TEST_F(FollowerWalks, ACallbackMayStartItsFollowerAgain) {
    Tenths({0, 0, 0}, {1, 0, 0});  // ten small segments of 0.1, walked 0.1 a frame
    LineFollower& follower = MakeFollower();
    std::vector<float> endedAt;
    follower.endOfLine.Add(Callback::From([&follower, &endedAt] {
        endedAt.push_back(WorldOf(follower).x);
        // Turning round must come before the new start, or the follower would set off against the
        // end it has just reached.
        follower.direction = -follower.direction;
        follower.StartMove();
    }));
    follower.StartMove();
    // Three walks of ten steps take about 30 frames. The limit of 40 turns a follower that never
    // ends into a failed expectation instead of an endless loop.
    for (int frame = 0; frame < 40 && endedAt.size() < 3; ++frame)
        platform::Engine::Get().RunFrame();
    ASSERT_EQ(endedAt.size(), 3u) << "only the ends of the line end it, never the joints it steps onto";
    EXPECT_NEAR(endedAt[0], 1.0f, 1e-5f);
    EXPECT_NEAR(endedAt[1], 0.0f, 1e-5f);
    EXPECT_NEAR(endedAt[2], 1.0f, 1e-5f);
    // The third end has just started the follower again, and the loop stopped before it could
    // arrive anywhere.
    EXPECT_TRUE(follower.startMove);
}

// Followers going back and forth along short lines: each end turns one round and starts it
// again, so ends happen inside the frames measured.
void Bouncing(int lines, int followersPerLine) {
    // Makes one line per step in y, each mixing curved and straight parts, with several followers
    // on it.
    for (int l = 0; l < lines; ++l) {
        const float y = static_cast<float>(l);
        Line& line =
            MakeLine({Curve({0, y, 0}, {0, y, 0}, {1, y + 1, 0}), Curve({2, y, 0}, {1, y - 1, 0}, {2, y, 0}),
                      Straight({4, y, 0}), Point({4, y + 0.5f, 0})});
        for (int f = 0; f < followersPerLine; ++f) {
            // Speeds rise by half a unit: ten followers get 1.0 to 5.5, so they reach their ends
            // in different frames.
            LineFollower& follower =
                MakeFollower(FollowerSetup().Speed(1.0f + 0.5f * static_cast<float>(f)).On(&line));
            follower.selfOrientation = true;
            follower.rendererToReverse = &follower.GetSceneObject();
            // Callbacks run in the order they are added, so the follower is turned before
            // StartMove sends it off again.
            follower.endOfLine.Add(Callback::Bind<&LineFollower::Rotate>(&follower));
            follower.endOfLine.Add(Callback::Bind<&LineFollower::StartMove>(&follower));
            follower.StartMove();
        }
    }
}

TEST_F(FollowerWalks, SteadyFramesOfManyFollowersAllocateNothing) {
    Bouncing(20, 10);
    // Frames run before the count let buffers that grow on first use reach their size, so that
    // only the steady state is measured.
    platform::Engine::Get().RunFrames(10);
    int ends = 0;
    LineFollower* watched = LineFollower::Followers().back().Get();
    // Adding a callback may itself allocate, so it happens before the first reading, with ten more
    // frames to settle.
    watched->endOfLine.Add(Callback::From([&ends] { ++ends; }));
    platform::Engine::Get().RunFrames(10);
    // The counter is a running total; only its growth over the 600 frames matters, and the setup
    // is left out.
    const long before = testing_support::Allocations();
    platform::Engine::Get().RunFrames(600);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_GT(ends, 2) << "ends were reached in the frames counted";
}

}  // namespace
}  // namespace tracks_test
