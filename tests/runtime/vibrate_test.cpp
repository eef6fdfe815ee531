/*
 * Counts the requests that a vibrating component sends to the device, within the call itself and
 * over the frames that follow. The fixture resets the device before it creates the component, so
 * each test counts from zero. Tests then call the component directly, or by its reflected name as
 * event lists do, and run a known number of frames before reading the count. The time passed to a
 * call is stored and serves later calls that pass none.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/authoring/event_list.h"
#include "platform/authoring/reflection.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/device/device.h"
#include "runtime/vibrate.h"
#include "world_test.h"

using Orvelle::Tools::Vibrate;
using platform::Engine;

namespace {

class Vibration : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::ResetDevice();
        vibrate = &platform::SceneObject::Create("buzzer").AddComponent<Vibrate>();
    }

    // Read from the device rather than the component, so the count can still be taken once the
    // component is destroyed.
    static std::uint64_t Requests() { return platform::GetDevice().VibrationRequests(); }

    Vibrate* vibrate = nullptr;
};

TEST_F(Vibration, ZeroSecondsAsksOnce) {
    vibrate->Vibration(0.0f);
    EXPECT_EQ(Requests(), 1u) << "at once, inside the call";
    Engine::Get().RunFrames(5);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_FLOAT_EQ(vibrate->TimeVibration(), 0.0f);
}

TEST_F(Vibration, TheDefaultTenthOfASecondAsksEveryFrameAndSurvivesASceneLoad) {
    // The counts below rest on this step: 0.1 s is six frames of 1/60 s.
    ASSERT_FLOAT_EQ(Engine::Get().Clock().FixedStep(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(vibrate->TimeVibration(), 0.1f);
    // Becomes null when the component is destroyed, while the plain pointer would dangle; the
    // pointer is not used after the unload.
    const platform::Ref<Vibrate> ref(vibrate);
    vibrate->Vibration();
    Engine::Get().RunFrames(2);
    const std::uint64_t beforeLoad = Requests();
    // One request inside the call and one for each of the two frames.
    EXPECT_EQ(beforeLoad, 3u);

    Engine::Get().Scenes().UnloadAll();
    Engine::Get().Scenes().CreateScene("Next");
    EXPECT_TRUE(ref.IsNull()) << "the component went with its scene";
    Engine::Get().RunFrames(10);
    // The sum of float steps may land just under or just over 0.1 at the sixth frame, so one extra
    // request is allowed.
    EXPECT_GE(Requests(), 6u);
    EXPECT_LE(Requests(), 7u);
    const std::uint64_t total = Requests();
    Engine::Get().RunFrames(5);
    EXPECT_EQ(Requests(), total) << "the routine ended";
}

TEST_F(Vibration, ANewTimeIsKeptForLaterVibrations) {
    vibrate->Vibration(0.05f);  // three frames of 1/60 s
    Engine::Get().RunFrames(10);
    const std::uint64_t first = Requests();
    EXPECT_GE(first, 3u);
    EXPECT_LE(first, 4u);
    vibrate->Vibration();
    Engine::Get().RunFrames(10);
    // The call without a time used the stored 0.05 s and took as many requests as the first, not
    // the larger number that the default 0.1 s would need.
    EXPECT_EQ(Requests(), 2 * first);
}

TEST_F(Vibration, EventListsCallTheNoArgumentForm) {
    const platform::TypeInfo* type = platform::TypeRegistry::Of(*vibrate);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Name(), "Orvelle.Tools.Vibrate");
    ASSERT_NE(type->FindField("timeVibration"), nullptr);
    // Two forms share this name; the lookup by name alone must yield the one without a parameter.
    const platform::MethodInfo* method = type->FindMethod("Vibration");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->Param(), platform::ArgKind::None);
    method->Invoke(*vibrate, platform::EventArg{});
    EXPECT_EQ(Requests(), 1u);
}

}  // namespace

// Both forms can be bound to event lists; a call picks the form by whether it passes an argument.
TEST_F(Vibration, EventListsReachBothForms) {
    platform::EventList calls;
    platform::EventArg seconds;
    seconds.kind = platform::ArgKind::Float;
    seconds.floatValue = 0.25f;
    calls.Add(platform::Ref<platform::Object>(vibrate), "Vibration", seconds);
    // Comes second so that it runs with the 0.25 s stored by the call before it. No frame is run,
    // so the requests counted are those made inside Invoke.
    calls.Add(platform::Ref<platform::Object>(vibrate), "Vibration", platform::EventArg{});
    calls.Invoke();
    EXPECT_FLOAT_EQ(vibrate->TimeVibration(), 0.25f);
    EXPECT_EQ(Requests(), 2u) << "one request from each call's first step";
}
