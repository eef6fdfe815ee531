// Music and ambience faded around transitions: the fade clock shared by both directions, the
// first fades, the transition screen's phases, fades of no length, a duplicate manager, and a
// manager destroyed mid-fade.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/volume_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"
#include "sceneflow/transition.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::VolumeManager;
using Orvelle::Tools::Transition;
using platform::Engine;
using platform::SceneObject;
using State = Transition::TransitionState;

// Sixty steps make a second, and the fades here last one second unless a test changes that, so
// frame counts below read as sixtieths of a fade.
constexpr float kStep = 1.0f / 60.0f;

// Builds a mixer with Music and Outdoor under Master and reads their levels back in dB. The tests
// drive a VolumeManager by its fade calls or by the transition screen's event, step whole frames,
// then compare the mixer's levels with manager.t, the position both directions share: 0 is silent
// (-80 dB) and 1 is full (0 dB).
class Fades : public test::WorldTest {
  protected:
    void SetUp() override {
        Engine::Get().Clock().SetFixedStep(kStep);
        mixer = std::make_unique<platform::AudioMixer>();
        mixer->groups = {{"Master", "", 0}, {"Music", "Master", 0}, {"Outdoor", "Master", 0}};
        mixer->exposedParameters = {{"Music_Volume", "Music"}, {"Outdoor_Volume", "Outdoor"}};
    }
    // The fields are set while the object is still detached, so they are in place when Adopt
    // brings it into the scene. That matters for followTransitions: a manager made with it is
    // already subscribed to the screen's event when this returns.
    VolumeManager& Make(bool followTransitions = false) {
        auto object = SceneObject::CreateDetached("Volume");
        auto& manager = object->AddComponent<VolumeManager>();
        manager.mixer = mixer.get();
        manager.fadeInOutOnTransition = followTransitions;
        SceneObject::Adopt(std::move(object), Engine::Get().Scenes().ActiveScene());
        return manager;
    }
    float Music() const {
        // NAN makes a parameter that was not written fail the test, since NaN compares unequal to
        // everything, itself included.
        float dB = NAN;
        mixer->GetFloat("Music_Volume", dB);
        return dB;
    }
    float Outdoor() const {
        float dB = NAN;
        mixer->GetFloat("Outdoor_Volume", dB);
        return dB;
    }
    static void Frames(int count) { Engine::Get().RunFrames(count); }

    // Managers hold just a raw pointer to it, so the fixture has to keep the mixer for as long as
    // they step.
    std::unique_ptr<platform::AudioMixer> mixer;
};

// A step writes the level for the current t and then moves t, so the level trails by one step.
// After 30 frames t is 0.5, but the last level written belongs to t = 0.5 + 1/60: -80 * 0.4833,
// about -38.7 dB. The fade-in's first step then writes the level for 0.5, -40 dB.
TEST_F(Fades, AFadeOutReversedHalfWayRisesAgainFromTheLevelItReached) {
    VolumeManager& manager = Make();
    manager.OnFadeOut();
    EXPECT_EQ(manager.t, 1.0f) << "the first fade-out starts from the full level";
    Frames(1);
    EXPECT_NEAR(Music(), 0.0f, 1e-3f);
    Frames(29);
    EXPECT_NEAR(manager.t, 0.5f, 1e-4f);
    EXPECT_NEAR(Music(), -80.0f * (1 - (0.5f + kStep)), 0.1f);

    manager.OnFadeIn();
    Frames(1);
    EXPECT_NEAR(Music(), -40.0f, 0.1f) << "the fade-in takes over from the half level";
    EXPECT_EQ(Outdoor(), Music());
    float last = Music();
    // Thirty steps take t from 0.5 to 1, so 40 frames also cover the end, where the level must
    // hold at 0 and not fall back.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_GE(Music(), last);
        last = Music();
    }
    EXPECT_EQ(Music(), 0.0f);
    const float settled = manager.t;
    Frames(5);
    EXPECT_EQ(manager.t, settled) << "a finished fade stops its clock";
    EXPECT_EQ(manager.time, VolumeManager::TransitionTime::In);
}

TEST_F(Fades, TheFirstFadeInStartsSilentAndEachDirectionOnlyStartsOnce) {
    VolumeManager& manager = Make();
    EXPECT_EQ(manager.time, VolumeManager::TransitionTime::None);
    manager.OnFadeIn();
    Frames(1);
    EXPECT_EQ(Music(), -80.0f);
    Frames(30);
    manager.OnFadeIn();  // again while fading in: nothing changes
    Frames(1);
    // 1 + 30 + 1 frames give 32 steps. A second fade-in running beside the first would have pushed
    // t further, and a restart would have put it back near 0. The level is again one step behind,
    // at 31.
    EXPECT_NEAR(manager.t, 32 * kStep, 1e-4f);
    EXPECT_NEAR(Music(), -80.0f + 80.0f * 31 * kStep, 0.1f);

    // Out and back in before any step: only the fade-in steps.
    manager.OnFadeOut();
    // If the replaced fade-out still took its step, it would cancel the fade-in's and leave t
    // where it was.
    manager.OnFadeIn();
    const float t = manager.t;
    Frames(1);
    EXPECT_NEAR(manager.t, t + kStep, 1e-5f);
}

TEST_F(Fades, TheTransitionScreensPhasesStartTheFades) {
    VolumeManager& manager = Make(true);
    Transition* screen = Transition::Instance();
    ASSERT_NE(screen, nullptr);
    Orvelle::Tools::TransitionEvent e;
    // Only PreClosing and Opening start a fade; the other five states must leave the manager at
    // None.
    for (const State ignored :
         {State::Closing, State::Closed, State::Loaded, State::PreOpening, State::Open}) {
        e.state = ignored;
        screen->transitionEvent.Invoke(screen, e);
        EXPECT_EQ(manager.time, VolumeManager::TransitionTime::None);
    }
    e.state = State::PreClosing;
    screen->transitionEvent.Invoke(screen, e);
    EXPECT_EQ(manager.time, VolumeManager::TransitionTime::Out);
    // Sixty steps carry t to its end and one more writes the end level, so 70 frames leave some to
    // spare.
    Frames(70);
    EXPECT_EQ(Music(), -80.0f);
    e.state = State::Opening;
    screen->transitionEvent.Invoke(screen, e);
    EXPECT_EQ(manager.time, VolumeManager::TransitionTime::In);
    Frames(70);
    EXPECT_EQ(Music(), 0.0f);

    // A duplicate removes itself at its first frame and leaves the screen to the first one.
    VolumeManager& second = Make(true);
    // The Ref can be asked whether its object is gone; the plain reference must not be used after
    // the frames below.
    const platform::Ref<VolumeManager> duplicate(&second);
    EXPECT_EQ(screen->transitionEvent.Count(), 2u);
    Frames(2);
    EXPECT_TRUE(duplicate.IsNull());
    EXPECT_EQ(screen->transitionEvent.Count(), 1u);
    EXPECT_EQ(VolumeManager::Instance(), &manager);
}

// Dividing a step by these lengths would give infinity for 0 and NaN for NAN. Each fade must
// instead write its end level in its first frame.
TEST_F(Fades, FadesOfNoLengthEndAtTheirFirstStepWithoutNaN) {
    VolumeManager& manager = Make();
    manager.fadeOutTime = 0.0f;
    manager.fadeInTime = NAN;
    manager.OnFadeOut();
    Frames(1);
    EXPECT_EQ(Music(), -80.0f);
    manager.OnFadeIn();
    Frames(1);
    EXPECT_EQ(Music(), 0.0f);
    // Extra frames let the finished fades leave the holder's list.
    Frames(3);
    EXPECT_TRUE(Orvelle::Tools::CoroutineHolder::enumerators.empty()) << "both fades are over";
}

// The end of a fade is decided by t and not by the level reached. A curve that stops at 0.9 never
// gets to full, so a fade waiting for that level would never end and would hold up the next one.
TEST_F(Fades, AFadeWhoseCurveStopsShortOfItsEndEndsOnTimeAndTheNextStartsAtOnce) {
    VolumeManager& manager = Make();
    // Straight lines that stop a tenth short: in to 0.9, out to 0.1.
    manager.fadeInCurve = platform::AnimationCurve{platform::Keyframe(0.0f, 0.0f, 0.9f, 0.9f),
                                                   platform::Keyframe(1.0f, 0.9f, 0.9f, 0.9f)};
    manager.fadeOutCurve = platform::AnimationCurve{platform::Keyframe(0.0f, 1.0f, -0.9f, -0.9f),
                                                    platform::Keyframe(1.0f, 0.1f, -0.9f, -0.9f)};
    manager.OnFadeIn();
    Frames(180);
    EXPECT_TRUE(Orvelle::Tools::CoroutineHolder::enumerators.empty()) << "over after its second";
    EXPECT_EQ(manager.t, 1.0f);
    // 0.9 of the way up from -80 dB is -80 + 72 = -8.
    EXPECT_NEAR(Music(), -8.0f, 1e-3f) << "the curve's last level";

    manager.OnFadeOut();
    Frames(30);  // the last step at 29 frames into the fade
    // The fade-out curve is read by the share of time gone by, 1 - t. At 29/60 it gives 1 - 0.435
    // = 0.565, which is -34.8 dB.
    EXPECT_NEAR(Music(), -80.0f * 0.9f * 29 / 60, 0.1f) << "half-way down after half its time";
    Frames(150);
    EXPECT_TRUE(Orvelle::Tools::CoroutineHolder::enumerators.empty());
    EXPECT_EQ(manager.t, 0.0f);
    EXPECT_NEAR(Music(), -72.0f, 1e-3f);

    manager.OnFadeIn();
    Frames(30);
    EXPECT_NEAR(Music(), -80.0f + 80.0f * 0.9f * 29 / 60, 0.1f) << "rising from its first step";
}

// The fade runs in CoroutineHolder's list, which outlives the manager, so it has to stop by itself
// once its manager is gone, without writing to the mixer again.
TEST_F(Fades, AManagerDestroyedMidFadeLeavesTheMixerAndTheHostAlone) {
    VolumeManager& manager = Make(true);
    manager.OnFadeOut();
    Frames(20);
    Transition* screen = Transition::Instance();
    platform::Destroy(&manager.GetSceneObject());  // at the end of a frame whose step still runs
    Frames(1);
    // Read after the frame that destroys the manager, because that frame's step still moves the
    // level.
    const float reached = Music();
    EXPECT_LT(reached, 0.0f);
    EXPECT_EQ(screen->transitionEvent.Count(), 0u) << "unsubscribed on the way out";
    Frames(10);
    EXPECT_EQ(Music(), reached);
    EXPECT_TRUE(Orvelle::Tools::CoroutineHolder::enumerators.empty());
    Orvelle::Tools::TransitionEvent e{State::Opening};
    screen->transitionEvent.Invoke(screen, e);  // reaches nobody
}

// The fields choose which transition state starts each fade. 7 lies past the last state, and
// reading it must give exactly one fault, with the object's path and the field's name.
TEST_F(Fades, AnAuthoredStateThatNoTransitionHasIsRefusedNamingTheField) {
    for (const char* field : {"onFadeIn", "onFadeOut"}) {
        nlohmann::json node;
        std::string error;
        const std::string text = std::string(R"({"name": "Volume", "components": [
            {"type": "Orvelle.Gloamward.VolumeManager", "fields": {")") +
                                 field + R"(": 7}}]})";
        ASSERT_TRUE(platform::ParseAuthoredJson(text, node, error)) << error;
        platform::FaultList faults("Menu.scene");
        platform::AuthoredReader reader(faults, true);
        auto root = reader.BuildRoot(node);
        reader.ResolvePending();
        ASSERT_EQ(faults.Lines().size(), 1u) << field;
        EXPECT_TRUE(faults.Lines().front().starts_with(
            std::string("Menu.scene: Volume/[Orvelle.Gloamward.VolumeManager].") + field +
            ": expected a transition state from Closed (0) to PreClosing"))
            << faults.Lines().front();
    }
}

}  // namespace
