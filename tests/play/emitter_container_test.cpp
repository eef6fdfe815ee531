/*
 * Drives a TrackEmitter through whole frames and reads its life back from the update count of its
 * track and from the shared Journal(). MakeEmitter hooks the release event to that same journal,
 * so one list shows the order of the track's own calls and the event. Both tests finish on
 * CoroutineHolder::enumerators, which must be empty once the container has released.
 */
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "runtime/coroutine_holder.h"

namespace play_test {
namespace {

using Orvelle::Tools::CoroutineHolder;

std::shared_ptr<TrackEmitter> MakeEmitter(const std::string& id) {
    auto emitter = std::make_shared<TrackEmitter>();
    emitter->id = id;
    emitter->elements = std::make_shared<Track>();
    emitter->elements->name = "e";
    emitter->onRelease.Add(
        TrackEmitter::ContainerEvent::Handler::From([](const std::string& id, std::shared_ptr<Track>& track) {
            Journal().push_back("released " + id + " " + track->name);
        }));
    return emitter;
}

TEST_F(PlayTest, AnEmitterContainerRunsUntilDoneAndReleasesWithItsIdAndResource) {
    auto emitter = MakeEmitter("pool-a");
    emitter->Hold();
    // A second Hold on a running emitter starts no second run: two frames give 2 updates, not 4.
    emitter->Hold();
    Frames(2);
    EXPECT_EQ(emitter->elements->updates, 2);
    emitter->elements->done = true;
    Frames(2);
    // The update that finds the track done still counts, so 2 becomes 3; the frame after it adds
    // nothing.
    EXPECT_EQ(emitter->elements->updates, 3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"e.Releasing", "released pool-a e"}));
    EXPECT_TRUE(CoroutineHolder::enumerators.empty());
}

TEST_F(PlayTest, AnEmitterContainerAbortedWhilePausedReleasesOnlyAfterResume) {
    auto emitter = MakeEmitter("pool-a");
    emitter->Hold();
    emitter->Pause();
    emitter->Abort();
    Frames(3);
    EXPECT_EQ(emitter->elements->updates, 0);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"e.Pausing"}));
    emitter->Resume();
    Frames(1);
    EXPECT_EQ(emitter->elements->updates, 1);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"e.Pausing", "e.Resuming", "e.Releasing", "released pool-a e"}));
    EXPECT_TRUE(CoroutineHolder::enumerators.empty());
}

}  // namespace
}  // namespace play_test
