// Springy touch reactions: the two curves, each channel's values over frames of a fixed step,
// restarts and reactions side by side, what creation and enabling do, a reaction whose object
// goes away midway, and bad effects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "catalogue_fixture.h"
#include "finite_transforms.h"
#include "input/touch_covfefe.h"
#include "platform/authoring/object_template.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::TouchCovfefe;
using platform::Engine;
using platform::SceneObject;
using platform::Vector3;
using Movement = TouchCovfefe::EMovement;

// The expected values are computed from this step, so it has to equal the frame time the engine
// runs with in these tests. Otherwise the comparisons drift apart frame by frame.
constexpr float kStep = 1.0f / 60.0f;

void Frames(int count = 1) { Engine::Get().RunFrames(count); }

// Degrees in (-180, 180].
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// Rotation cases pass their peak angle in valueMaxF, while scale and translation cases leave that
// at 0 and use the x and y of valueMax. The peak is a target and not an offset: a scale of {2, 2}
// pulses toward 2.
TouchCovfefe::Data Effect(Movement movement, float time, int oscillations, float valueMaxF = 0.0f,
                          platform::Vector2 valueMax = {}) {
    TouchCovfefe::Data data;
    data.movement = movement;
    data.time = time;
    data.movementQt = oscillations;
    data.valueMaxF = valueMaxF;
    data.valueMax = valueMax;
    return data;
}

// Both curves take rest, peak, time as a share of the duration, and oscillation count. The pulse
// numbers agree with rest + (peak - rest) * (1 - t) * sin(2 pi n t): 1 + 0.5 * 0.75 * 1 = 1.375 at
// t = 0.25, and 2 - 2 * 0.875 * 0.7071 = 0.7626 at t = 0.125. The swing is still 0.139 away from
// its rest of 10 at time 1, so it does not close exactly.
TEST(TouchCurves, ASwingStartsAtItsCrestAndAPulseAtRestBothSettlingAtRest) {
    const struct {
        const char* what;
        float value, expected;
    } cases[] = {
        {"swing at time 0: the crest", TouchCovfefe::Bounce(0, 30, 0, 2), 30.0f},
        {"swing without oscillation: the decay alone", TouchCovfefe::Bounce(0, 30, 0.2f, 0), 11.111111f},
        {"swing at time 1: almost at rest", TouchCovfefe::Bounce(10, 30, 1, 0), 10.139383f},
        {"swing halfway, two oscillations", TouchCovfefe::Bounce(0, 30, 0.5f, 2), 0.710417f},
        {"swing below its rest", TouchCovfefe::Bounce(5, -5, 0.1f, 3), -0.813993f},
        {"pulse at its crest", TouchCovfefe::FullControle(1, 1.5f, 0.25f, 1), 1.375f},
        {"pulse through its rest", TouchCovfefe::FullControle(1, 1.5f, 0.5f, 1), 1.0f},
        {"pulse at time 1: at rest", TouchCovfefe::FullControle(1, 1.5f, 1, 3), 1.0f},
        {"pulse toward a smaller value", TouchCovfefe::FullControle(2, 0, 0.125f, 1), 0.762563f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-4f) << c.what;

    // The vector forms take each component alone.
    const Vector3 swing = TouchCovfefe::Bounce(Vector3{0, 10, 5}, Vector3{30, 30, -5}, 0.1f, 3);
    EXPECT_NEAR(swing.x, TouchCovfefe::Bounce(0, 30, 0.1f, 3), 1e-5f);
    EXPECT_NEAR(swing.y, TouchCovfefe::Bounce(10, 30, 0.1f, 3), 1e-5f);
    // This component runs from 5 to -5 like the scalar case in the table, so it has to give the
    // same number.
    EXPECT_NEAR(swing.z, -0.813993f, 1e-4f);
    const Vector3 pulse = TouchCovfefe::FullControle(Vector3{1, 2, 0}, Vector3{1.5f, 0, 0}, 0.25f, 1);
    EXPECT_NEAR(pulse.x, 1.375f, 1e-5f);
    EXPECT_NEAR(pulse.y, 0.5f, 1e-5f);
    EXPECT_NEAR(pulse.z, 0.0f, 1e-5f);
}

// Holds one object with one reaction. A test fills in effects, calls StartCase and steps frames,
// then reads the pose or the routine count.
class Reaction : public test::WorldTest {
  protected:
    void SetUp() override {
        prop = &SceneObject::Create("Prop");
        reaction = &prop->AddComponent<TouchCovfefe>();
        // Counted after the component is added, so routines that already run by now are not
        // mistaken for effects.
        baseline = Engine::Get().Routines().Count();
    }
    void TearDown() override { EXPECT_TRUE(test::EveryTransformIsFinite()); }

    platform::Transform& Pose() const { return prop->GetTransform(); }
    // Euler angles may be read back in 0 to 360, where a swing to -10 appears as 350. Folding the
    // value makes it comparable with the curve.
    float Angle() const { return Signed(Pose().Rotation().EulerAngles().z); }
    // Whether every effect has ended (the routine host's own routines aside).
    bool Settled() const { return Engine::Get().Routines().Count() <= baseline; }

    SceneObject* prop = nullptr;
    TouchCovfefe* reaction = nullptr;
    size_t baseline = 0;
};

// The elapsed time of each write of an effect: one frame's step more each time, summed as the
// effect sums it, until the first at or past `time`.
std::vector<float> WriteTimes(float time) {
    std::vector<float> times;
    float elapsed = 0.0f;
    do {
        // Repeated float addition, and not i * kStep, reproduces the rounding of the effect's own
        // sum. For 0.5 s it decides whether the thirtieth sum already reaches the duration or a
        // thirty-first write follows.
        elapsed += kStep;
        times.push_back(elapsed);
    } while (elapsed < time);
    return times;
}

// StartCase makes the first write itself, one step into the curve, so times[0] is checked before
// any frame has run.
TEST_F(Reaction, AWobbleJumpsToItsAngleSwingsBackAndRestsWhenItsTimeIsOver) {
    reaction->effects = {Effect(Movement::rotation, 0.5f, 2, 30.0f)};
    reaction->StartCase(0);
    const std::vector<float> times = WriteTimes(0.5f);
    EXPECT_GT(Angle(), 24.0f) << "30 degrees less a frame's decay, at once";
    for (size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        // A write past the duration sets the rest angle, while one that lands exactly on it still
        // takes the curve's value at time 1.
        const float expected = times[i] > 0.5f ? 0.0f : TouchCovfefe::Bounce(0, 30, times[i] / 0.5f, 2);
        EXPECT_NEAR(Angle(), expected, 1e-3f);
        // The routine is still counted after its last write and ends on the next frame. That is
        // why the loop runs one frame per write time.
        EXPECT_FALSE(Settled());
        Frames();
    }
    EXPECT_TRUE(Settled());
    // If the last sum is exactly 0.5 the object keeps the curve's small remainder; otherwise it is
    // back at 0.
    EXPECT_NEAR(Angle(), times.back() > 0.5f ? 0.0f : TouchCovfefe::Bounce(0, 30, 1, 2), 1e-3f);
    Frames(5);
    EXPECT_EQ(Pose().LocalScale(), Vector3::One()) << "only its own channel";
}

TEST_F(Reaction, APulseScalesXAndYAndLeavesZ) {
    Pose().SetLocalScale({1, 1, 2});
    reaction = &prop->AddComponent<TouchCovfefe>();  // records this scale
    reaction->effects = {Effect(Movement::scale, 0.4f, 2, 0, {1.5f, 0.5f})};
    reaction->StartCase(0);
    const std::vector<float> times = WriteTimes(0.4f);
    for (const float e : times) {
        const Vector3 scale = Pose().LocalScale();
        // The write past the duration is not on the curve, so it is left to the checks after the
        // loop.
        if (e <= 0.4f) {
            EXPECT_NEAR(scale.x, TouchCovfefe::FullControle(1, 1.5f, e / 0.4f, 2), 1e-4f) << e;
            EXPECT_NEAR(scale.y, TouchCovfefe::FullControle(1, 0.5f, e / 0.4f, 2), 1e-4f) << e;
        }
        EXPECT_EQ(scale.z, 2.0f);
        Frames();
    }
    EXPECT_TRUE(Settled());
    EXPECT_NEAR(Pose().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Pose().LocalScale().y, 1.0f, 1e-4f);
}

// The parent stands at x = 10 to tell local from world space: the effect works on the local
// position, so x rests at 1 locally and at 11 in the world.
TEST_F(Reaction, AJumpGoesTowardTheAuthoredPointPullsZTowardZeroAndComesBack) {
    SceneObject& parent = SceneObject::Create("Shelf");
    parent.GetTransform().SetPosition({10, 0, 0});
    prop->SetParent(&parent, false);
    Pose().SetLocalPosition({1, 2, 3});
    reaction = &prop->AddComponent<TouchCovfefe>();
    reaction->effects = {Effect(Movement::translation, 0.5f, 1, 0, {4, -1})};
    reaction->StartCase(0);
    const Vector3 first = Pose().LocalPosition();
    const float u = kStep / 0.5f;
    EXPECT_NEAR(first.x, TouchCovfefe::Bounce(1, 4, u, 1), 1e-4f) << "toward the point (4, -1), not by it";
    EXPECT_NEAR(first.y, TouchCovfefe::Bounce(2, -1, u, 1), 1e-4f);
    // valueMax has no z, so the peak is 0 on that axis and the object moves from 3 toward 0
    // although no depth was authored.
    EXPECT_NEAR(first.z, TouchCovfefe::Bounce(3, 0, u, 1), 1e-4f);
    EXPECT_LT(first.z, 1.0f) << "z pulled toward 0";
    // A duration of 0.5 s needs about 30 writes, so 40 frames leave room for the last write and
    // the end of the routine.
    Frames(40);
    EXPECT_TRUE(Settled());
    EXPECT_EQ(Pose().LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(Pose().Position(), (Vector3{11, 2, 3}));
}

TEST_F(Reaction, StartingAKindAgainRestartsItWhileOtherKindsRunAlongside) {
    reaction->effects = {Effect(Movement::rotation, 1.0f, 1, 40.0f),
                         Effect(Movement::scale, 1.0f, 1, 0, {2, 2})};
    reaction->StartCase(0);
    Frames(9);
    reaction->StartCase(1);  // another kind: both run
    Frames(9);
    // Rotation has made one write in StartCase and 18 in the frames since, which gives 19 steps.
    // Scale started 9 frames later and stands at 1 + 9 = 10.
    const float e = 19 * kStep;
    EXPECT_NEAR(Angle(), TouchCovfefe::Bounce(0, 40, e, 1), 1e-3f);
    EXPECT_NEAR(Pose().LocalScale().x, TouchCovfefe::FullControle(1, 2, 10 * kStep, 1), 1e-4f);

    reaction->StartCase(0);  // the same kind: it starts over, and only the new one writes
    EXPECT_NEAR(Angle(), TouchCovfefe::Bounce(0, 40, kStep, 1), 1e-3f);
    Frames(3);
    EXPECT_NEAR(Angle(), TouchCovfefe::Bounce(0, 40, 4 * kStep, 1), 1e-3f);
    // The count would be one higher if the first rotation routine were still running beside its
    // replacement.
    EXPECT_EQ(Engine::Get().Routines().Count(), baseline + 2) << "one effect per kind";
    Frames(70);
    EXPECT_TRUE(Settled());
}

// The object rests at 15 degrees so that a return to the recorded pose can be told from a return
// to 0.
TEST_F(Reaction, CreationRecordsThePoseEnablingPutsItBackAndStopLeavesEffectsRunning) {
    SceneObject& other = SceneObject::Create("Lamp");
    other.SetActive(false);  // so that its fields are in place when it is created
    other.GetTransform().SetEulerAngles({0, 0, 15});
    auto& lamp = other.AddComponent<TouchCovfefe>();
    lamp.effects = {Effect(Movement::rotation, 1.0f, 1, 45.0f), Effect(Movement::scale, 1.0f, 1, 0, {2, 3})};
    lamp.startOnAwake = true;
    other.SetActive(true);
    // Both effects took their first step on creation, and enabling put the pose back.
    EXPECT_NEAR(Signed(other.GetTransform().EulerAngles().z), 15.0f, 1e-3f);
    EXPECT_EQ(other.GetTransform().LocalScale(), Vector3::One());
    Frames();
    EXPECT_GT(Signed(other.GetTransform().EulerAngles().z), 30.0f) << "from 15 toward 45";
    EXPECT_GT(other.GetTransform().LocalScale().y, 1.0f);

    // Stop puts the recorded pose back at once but ends no routine, so the next frame's write
    // moves the object away again.
    lamp.Stop();
    EXPECT_NEAR(Signed(other.GetTransform().EulerAngles().z), 15.0f, 1e-3f);
    Frames();
    EXPECT_GT(Signed(other.GetTransform().EulerAngles().z), 20.0f) << "the effects go on writing";
    Frames(70);
    EXPECT_NEAR(Signed(other.GetTransform().EulerAngles().z), 15.0f, 1e-3f);
}

TEST_F(Reaction, ARunningEffectStepsWithoutAllocating) {
    reaction->effects = {Effect(Movement::rotation, 2.0f, 3, 30.0f),
                         Effect(Movement::scale, 2.0f, 2, 0, {2, 2})};
    reaction->StartCase(0);
    reaction->StartCase(1);
    // Lets the work of starting finish before the count is read. Both effects last 2 s, about 120
    // frames, so they are still running throughout the 60 measured ones.
    Frames(2);
    const long before = testing_support::Allocations();
    Frames(60);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

TEST_F(Reaction, AReactionWhoseObjectOrComponentGoesMidwayEndsWithoutWriting) {
    reaction->effects = {Effect(Movement::rotation, 1.0f, 2, 30.0f),
                         Effect(Movement::translation, 1.0f, 1, 0, {3, 3})};
    reaction->StartCase(0);
    reaction->StartCase(1);
    Frames(10);
    // prop, reaction and Pose() must not be used after the frames below, since they point into the
    // destroyed object.
    Engine::Get().Destroy(prop);  // at the end of this frame, after the effects' step
    // The first frame still steps the effects and then destroys the object; in the second they
    // find it gone and end.
    Frames(2);
    EXPECT_TRUE(Settled()) << "both effects ended once their object was gone";

    // The component alone: the object stays, and stops moving.
    SceneObject& vase = SceneObject::Create("Vase");
    auto& wobble = vase.AddComponent<TouchCovfefe>();
    wobble.effects = {Effect(Movement::rotation, 1.0f, 2, 30.0f)};
    wobble.StartCase(0);
    Frames(5);
    Engine::Get().DestroyImmediate(&wobble);
    // Read after the component is destroyed, so a single late write would break the exact
    // comparison.
    const platform::Quaternion left = vase.GetTransform().Rotation();
    Frames(5);
    EXPECT_EQ(vase.GetTransform().Rotation(), left);
    EXPECT_TRUE(Settled());
}

// With a frame time of 0 the elapsed time never grows, so an effect that waited for it to exceed
// its duration would run forever. Durations of 0 and -1 are already reached at elapsed 0.
TEST_F(Reaction, AnEffectWithoutADurationOnlyPutsItsChannelBackEvenWhenTimeStandsStill) {
    reaction->effects = {Effect(Movement::rotation, 0.0f, 3, 30.0f),
                         Effect(Movement::scale, -1.0f, 1, 0, {2, 2})};
    Engine::Get().Clock().SetTimeScale(0.0f);
    Frames();  // the frame time is now 0
    reaction->StartCase(0);
    reaction->StartCase(1);
    Frames(3);
    EXPECT_NEAR(Angle(), 0.0f, 1e-4f);
    EXPECT_EQ(Pose().LocalScale(), Vector3::One());
    EXPECT_TRUE(Settled());
}

TEST_F(Reaction, AnIndexOutsideTheEffectsIsRefusedWithALineNamingIt) {
    reaction->effects = {Effect(Movement::rotation, 0.5f, 1, 30.0f)};
    platform::log::Capture log;
    reaction->StartCase(3);
    reaction->StartCase(-1);
    // Two lines for two calls: the negative index is refused like the one past the end.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("Prop: StartCase(3) names no effect; it has 1"), std::string::npos)
        << log.Lines()[0];
    EXPECT_TRUE(Settled());
}

class ReactionAuthoring : public test::CatalogueTest {};

// Values are checked when the prefab loads, so a bad one yields no template at all. The limits are
// 1e6, which 1e20 degrees and a scale of 1e9 exceed.
TEST_F(ReactionAuthoring, AnEffectTheReactionCannotPlayIsRefusedNamingTheField) {
    const struct {
        const char* effect;
        const char* expected;
    } cases[] = {
        {R"({"movement": 7, "time": 1})", "movement: expected rotation (0), scale (1) or translation (2)"},
        {R"({"movement": 0, "valueMaxF": 1e20})", "valueMaxF: expected an angle of at most 1e6 degrees"},
        {R"({"movement": 1, "valueMax": [1e9, 1]})", "valueMax: expected values of at most 1e6"},
    };
    // Gives the cases separate resource names, Bad0 to Bad2, so that none loads the file of
    // another.
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "Bad" + std::to_string(n++);
        WriteResource(name + ".prefab",
                      std::string(R"({"root": {"name": "Prop", "components": [)") +
                          R"({"type": "Orvelle.Tools.TouchCovfefe", "fields": {"effects": [)" + c.effect +
                          "]}}]}}");
        // Created anew for each case, so a message from an earlier load cannot satisfy this check.
        platform::log::Capture log;
        EXPECT_EQ(Loaded<platform::ObjectTemplate>(name), nullptr) << c.expected;
        EXPECT_TRUE(log.Contains(c.expected)) << (log.Lines().empty() ? "nothing logged" : log.Lines()[0]);
    }
}

}  // namespace
