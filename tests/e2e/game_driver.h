#pragma once
// A child's finger on the shipped game: the built-in content loaded as the game loads it, and
// taps that go through the real input path (a finger down and up at the window point where the
// main camera shows a thing, or on a UI element's rectangle). Each helper runs frames until what
// it waits for happens, or fails the test after a bounded number of frames.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "platform/core/scene_object.h"
#include "platform/input/scripted_input_backend.h"
#include "world_test.h"

namespace e2e {

class GameDriver : public test::WorldTest {
  protected:
    GameDriver();
    ~GameDriver() override;

    // Runs frames until `done` answers true; false after `limit` frames.
    template <class F>
    bool RunUntil(F&& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frame();
    void Frames(int count);

    // A press and a release at the window point of `object`'s position seen through the main camera.
    void Tap(const platform::SceneObject& object);
    // A press and a release at the middle of a UI element's rectangle.
    void TapUi(const platform::SceneObject& element);

    // The first object of that name in the loaded scenes, searched depth first; active or not.
    static platform::SceneObject* Find(std::string_view name);
    // The active scene's name.
    static std::string SceneName();

    // The level's hiding places, in the level manager's order (their creation order).
    static std::vector<Orvelle::Gloamward::ObjectGhost*> Places();
    // Pairs of hiding places whose ghosts share a kind, read from the ghosts placed in them.
    static std::vector<std::pair<Orvelle::Gloamward::ObjectGhost*, Orvelle::Gloamward::ObjectGhost*>> Pairs();

    // Waits until no transition runs and the level sequencer handed the level over.
    bool SettleAfterLoad();
    // Loads the menu and presses its big button; waits until the level it leads to is ready.
    void StartFromMenu();
    // Taps every pair of the running level (a place selected already opens it) and waits until each is won; then until the
    // next-level button shows (the last step, after the lantern's last run). Returns the button.
    platform::SceneObject* WinLevel();
    // Taps `a` (unless it was tapped already), then `b`, and waits until both are won.
    bool WinPair(Orvelle::Gloamward::ObjectGhost* a, Orvelle::Gloamward::ObjectGhost* b, bool aTapped);

    platform::ScriptedInputBackend fingers;
};

}  // namespace e2e
