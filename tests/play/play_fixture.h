#pragma once
// Small family members of the play framework for its tests: a `Track` the test finishes at will,
// the player that drives it, the container that makes that player, a controller of those, and an
// emitter container over a track. Hooks append "<track>.<hook>" to Journal(); Updating only counts,
// so steady frames allocate nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "play/container.h"
#include "play/controller.h"
#include "play/emitter_container.h"
#include "play/player.h"
#include "world_test.h"

namespace play_test {

std::vector<std::string>& Journal();

// The resource: done when the test says so.
struct Track {
    std::string name;
    bool done = false;
    float lifetime = 1.0f;
    int updates = 0;
    // Game code run inside a hook, after it is journaled.
    std::function<void()> onPausing;
    std::function<void()> onUpdating;
    std::function<void()> onContainerCallback;
};

class TrackPlayer : public Orvelle::Tools::Player<std::shared_ptr<Track>> {
  public:
    float Lifetime() const override { return elements->lifetime; }
    void Hold() override {
        Journal().push_back(elements->name + ".Hold");
        Player::Hold();
    }

  protected:
    void SetLifetime(float value) override { elements->lifetime = value; }
    bool ReleaseCondition() override { return elements->done; }
    void Releasing() override { Journal().push_back(elements->name + ".Releasing"); }
    void Updating() override {
        ++elements->updates;
        if (elements->onUpdating) elements->onUpdating();
    }
    void Pausing() override {
        Journal().push_back(elements->name + ".Pausing");
        if (elements->onPausing) elements->onPausing();
    }
    void Resuming() override { Journal().push_back(elements->name + ".Resuming"); }
};

// Every track a container played, in order, for the test to reach.
std::vector<std::shared_ptr<Track>>& Tracks();

class TrackContainer : public Orvelle::Tools::Container<TrackPlayer> {
  public:
    TrackContainer() = default;
    TrackContainer(std::string id, std::string label_) : Container(std::move(id)), label(std::move(label_)) {}

    std::string label;    // authored: the name its tracks get
    float length = 1.0f;  // authored: their lifetime
    bool silent = false;  // authored: plays nothing
    // Game code run inside Play, before the player is made.
    std::function<void()> onPlay;

    std::shared_ptr<TrackPlayer> Play(platform::SceneObject& obj) override;
};

class TrackController : public Orvelle::Tools::Controller<TrackContainer, TrackPlayer> {
    GW_REFLECT_ACCESS;

  public:
    void SetMode(Mode mode) { playMode = mode; }
    Mode GetMode() const { return playMode; }
    void SetPosition(int position) { positionPlay = position; }
    int Position() const { return positionPlay; }
    // The players registered under `id` (0 when the id has no entry).
    size_t Running(const std::string& id) const {
        const auto found = containers.find(id);
        return found == containers.end() ? 0 : found->second.size();
    }
    bool HasEntry(const std::string& id) const { return containers.count(id) != 0; }
    std::shared_ptr<TrackPlayer> PlayerAt(const std::string& id, size_t index) const {
        return containers.at(id).at(index);
    }
};

class TrackEmitter : public Orvelle::Tools::EmitterContainer<std::shared_ptr<Track>> {
  protected:
    bool ReleaseCondition() override { return elements->done; }
    void Releasing() override { Journal().push_back(elements->name + ".Releasing"); }
    void Updating() override { ++elements->updates; }
    void Pausing() override { Journal().push_back(elements->name + ".Pausing"); }
    void Resuming() override { Journal().push_back(elements->name + ".Resuming"); }
};

// A fresh world with one controller on the object "Speaker".
class PlayTest : public test::WorldTest {
  protected:
    PlayTest();
    ~PlayTest() override;

    // Appends a container of `id` whose tracks are named `label`.
    TrackContainer& Add(const std::string& id, const std::string& label);
    void Frames(int count) { platform::Engine::Get().RunFrames(count); }
    // The labels of the tracks played so far, in order.
    std::vector<std::string> Played() const;

    platform::SceneObject* object = nullptr;
    TrackController* controller = nullptr;
};

}  // namespace play_test
