// The one definition of the allocation counter in this test program.
#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include "play_fixture.h"

#include "platform/authoring/reflect.h"

namespace play_test {

// The static is built on the first call and lives as long as the process, so player hooks, emitter
// hooks and container callbacks in any test append to one shared list. PlayTest clears it around
// each test.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Shares ownership of the tracks, so a test can still read a track's counters or set its callbacks
// after the player has been released.
std::vector<std::shared_ptr<Track>>& Tracks() {
    static std::vector<std::shared_ptr<Track>> tracks;
    return tracks;
}

// Copies label and length into a new track, so nothing made here refers back to the container. A
// silent container returns null before onPlay is looked at.
std::shared_ptr<TrackPlayer> TrackContainer::Play(platform::SceneObject&) {
    if (silent) return nullptr;
    auto track = std::make_shared<Track>();
    track->name = label;
    track->lifetime = length;
    // Last use of this container: the game code may destroy the controller that holds it.
    if (onPlay) {
        // The copy keeps the callable alive while it runs, since destroying the container destroys
        // its onPlay member too.
        const auto run = onPlay;
        run();
    }
    // Reached only if onPlay returned: a play whose onPlay throws leaves no track here, and so no
    // label in Played().
    Tracks().push_back(track);
    auto player = std::make_shared<TrackPlayer>();
    player->elements = track;
    // As a pool would: a callback of its own before the controller's.
    player->onRelease.Add(
        Orvelle::Tools::Player<>::PlayerEvent::Handler::From([](Orvelle::Tools::Player<>& p) {
            // The handler captures nothing and works from its argument; a captured shared pointer
            // to the player would make the player keep itself alive.
            Journal().push_back("container callback " + p.controllerId);
            auto& track = *static_cast<TrackPlayer&>(p).elements;
            if (track.onContainerCallback) track.onContainerCallback();
        }));
    // Hold needs a player that a shared pointer already owns, hence make_shared above; it throws
    // std::logic_error otherwise.
    player->Hold();
    return player;
}

PlayTest::PlayTest() {
    Journal().clear();
    Tracks().clear();
    object = &platform::SceneObject::Create("Speaker");
    controller = &object->AddComponent<TrackController>();
}

PlayTest::~PlayTest() {
    Journal().clear();
    Tracks().clear();
}

TrackContainer& PlayTest::Add(const std::string& id, const std::string& label) {
    controller->Resources().emplace_back(id, label);
    return controller->Resources().back();
}

std::vector<std::string> PlayTest::Played() const {
    std::vector<std::string> labels;
    for (const auto& track : Tracks())
        labels.push_back(track->name);
    return labels;
}

}  // namespace play_test

GW_REFLECT(play_test::TrackContainer, "PlayTest.TrackContainer", Orvelle::Tools::Container<>)
    .Field("label", &play_test::TrackContainer::label)
    .Field("length", &play_test::TrackContainer::length)
    .Field("silent", &play_test::TrackContainer::silent);

GW_REFLECT(play_test::TrackController, "PlayTest.TrackController", Orvelle::Tools::Controller<>)
    .Field("positionPlay", &play_test::TrackController::positionPlay)
    .Field("resources", &play_test::TrackController::resources);
