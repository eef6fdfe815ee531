#pragma once
// A world with the test content of tests/sceneflow/content: a screen template ("Transition", with
// a 0.5 s closing clip and a 0.25 s cross-fade into a 0.5 s opening clip, delay 1 s) and the
// scenes Meadow and Attic (each with a copy of the screen), Cellar (without) and Gate (a screen
// and a LoadScene that loads Cellar as it is created). Frames last kStep seconds, so every wait is
// a whole number of frames.
//
// Events are stamped with the frame they happen in, counting the frame in progress: an event
// raised between frames after N frames is stamped N, one raised during the next frame N + 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "sceneflow/transition.h"
#include "world_test.h"

namespace sceneflow_test {

using Orvelle::Tools::Transition;
using Orvelle::Tools::TransitionEvent;
using State = Transition::TransitionState;

inline constexpr State kLoadOrder[] = {State::PreClosing, State::Closing, State::Closed, State::Loaded,
                                       State::PreOpening, State::Opening, State::Open};

inline uint64_t Stamp() {
    platform::Engine& engine = platform::Engine::Get();
    return engine.Clock().FrameCount() + (engine.Routines().InFrame() ? 1 : 0);
}

inline std::string ActiveSceneName() { return platform::Engine::Get().Scenes().ActiveScene().Name(); }

struct Seen {
    State state;
    uint64_t frame;
    std::string scene;  // the active scene when it was raised
};

class TransitionTest : public test::WorldTest {
  protected:
    static constexpr float kStep = 0.125f;

    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/sceneflow/content");
        platform::Engine::Get().Clock().SetFixedStep(kStep);
    }
    void TearDown() override { platform::Resources::Clear(); }

    // Loads Meadow and runs its first frame, in which its screen claims the single instance.
    Transition& OpenMeadow() {
        EXPECT_NE(platform::SceneLoading::LoadScene("Meadow"), nullptr);
        platform::Engine::Get().RunFrame();
        Transition* screen = Transition::Instance();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    // Every event from now on lands in `seen_`.
    void Record(Transition& screen) {
        std::vector<Seen>* seen = &seen_;
        screen.transitionEvent.Add(
            Transition::TransitionHandler::From([seen](platform::Object*, TransitionEvent& e) {
                seen->push_back({e.state, Stamp(), ActiveSceneName()});
            }));
    }

    std::vector<State> States() const {
        std::vector<State> states;
        for (const Seen& s : seen_)
            states.push_back(s.state);
        return states;
    }
    const Seen* Find(State state) const {
        for (const Seen& s : seen_) {
            if (s.state == state) return &s;
        }
        return nullptr;
    }
    // Frames from the first `from` event to the first `to` event.
    int64_t Gap(State from, State to) const {
        const Seen* a = Find(from);
        const Seen* b = Find(to);
        if (a == nullptr || b == nullptr) return -1;
        return static_cast<int64_t>(b->frame) - static_cast<int64_t>(a->frame);
    }

    // Runs frames until the screen is idle (or gone), at most `limit`; the frames run.
    static int RunUntilIdle(Transition& screen, int limit = 200) {
        const platform::Ref<Transition> handle(&screen);
        int frames = 0;
        while (frames < limit && handle.Get() != nullptr && handle.Get()->loading) {
            platform::Engine::Get().RunFrame();
            ++frames;
        }
        return frames;
    }

    static std::vector<State> LoadOrder() { return {std::begin(kLoadOrder), std::end(kLoadOrder)}; }

    std::vector<Seen> seen_;
};

}  // namespace sceneflow_test
