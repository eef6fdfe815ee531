/*
 * Checks that a steady frame allocates nothing while controller players, one paused id and ten
 * emitter containers are all being polled.
 */
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "play_fixture.h"

namespace play_test {
namespace {

TEST_F(PlayTest, PollingRunningPlayersAndEmitterContainersAllocatesNothing) {
    for (int i = 0; i < 8; ++i)
        Add("id-" + std::to_string(i), "t" + std::to_string(i)).length = -1.0f;
    controller->SetMode(TrackController::Mode::All);
    for (int round = 0; round < 6; ++round)
        controller->Play();
    std::vector<std::shared_ptr<TrackEmitter>> emitters;
    for (int i = 0; i < 10; ++i) {
        auto emitter = std::make_shared<TrackEmitter>();
        emitter->elements = std::make_shared<Track>();
        emitter->Hold();
        emitters.push_back(emitter);
    }
    controller->Pause(std::string("id-3"));  // paused players are polled too
    // Warm-up frames, left outside the measured span so that one-time work of the first polls is
    // not counted.
    Frames(3);

    const long before = testing_support::Allocations();
    Frames(100);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    // 3 warm-up frames plus 100 measured ones make 103, so the track was updated exactly once per
    // frame.
    EXPECT_EQ(Tracks()[0]->updates, 103);
    EXPECT_EQ(emitters[0]->elements->updates, 103);
}

}  // namespace
}  // namespace play_test
