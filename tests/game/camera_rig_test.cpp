// The camera rig over frames of a fixed step: drags from the touch event manager within hard and
// elastic limits, authored input, framings, pausing, the state hooks, both copies' differences,
// and what bad input and game code may do to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "alloc_counter.h"
#include "catalogue_fixture.h"
#include "finite_transforms.h"
#include "game/camera_manned.h"
#include "game/delimitor.h"
#include "game/game_states.h"
#include "game/toolkit_camera_manned.h"
#include "input/touch_event_manager.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/render/camera.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::CameraManned;
using Orvelle::Gloamward::Delimitor;
using Orvelle::Tools::PointerData;
using Orvelle::Tools::TouchEventManager;
using platform::Engine;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

void Frames(int count = 1) { Engine::Get().RunFrames(count); }

// Degrees in (-180, 180].
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// A camera at (0, 0, -10) with a rig of the copy `Rig`, one framing of a target at the origin
// (more with AddFraming), the input loop, and a mouse the test moves.
template <class Rig>
class RigWorld : public test::WorldTest {
  protected:
    // Gives the input a mouse the test scripts before the world holds a rig, then adds the camera
    // and the rig to one object. No framing is added here: a test that wants the camera to move
    // calls AddFraming first.
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);  // the shipped states tables
        platform::Input::Get().SetBackend(&mouse);
        SceneObject& eye = SceneObject::Create("Main Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        eye.AddComponent<platform::Camera>().projection = platform::Camera::Projection::Orthographic;
        rig = &eye.AddComponent<Rig>();
        manager = TouchEventManager::Instance();
    }
    // Runs after each test built on this fixture, so bad numbers that reached a pose fail the test
    // even where it checks none. The backend is unset because `mouse` is a member and dies with
    // the fixture, while the input object lives on.
    void TearDown() override {
        EXPECT_TRUE(test::EveryTransformIsFinite());
        platform::Input::Get().SetBackend(nullptr);
    }

    // Puts a new target at `at` and appends a framing that looks at it. Whatever target `framing`
    // came with is overwritten, while its other values, such as a limiter, are kept. The returned
    // transform belongs to the scene.
    platform::Transform& AddFraming(Vector3 at, typename Rig::Tuple framing = {}) {
        SceneObject& target = SceneObject::Create("Target " + std::to_string(rig->targets.size()));
        target.GetTransform().SetPosition(at);
        framing.target = &target.GetTransform();
        rig->targets.push_back(framing);
        return target.GetTransform();
    }
    platform::Transform& Camera() const { return rig->GetTransform(); }

    platform::ScriptedInputBackend mouse;
    // Owned by the camera's object, not by the fixture: a test that destroys the rig must not read
    // it afterwards, nor call Camera().
    Rig* rig = nullptr;
    TouchEventManager* manager = nullptr;
};

using Rig = RigWorld<CameraManned>;

// A pan rig on a framing of the target at the origin with a limiter of bounds x -3..3, y -2..2 and
// margins of 1: drags move the camera with the finger (1 unit per 60 pixels at sensibility 1).
class RigDrag : public Rig {
  protected:
    // The base comes first because it creates `rig`. The bounds are a corner and a size, so -3
    // with a width of 6 ends at 3, and -2 with a height of 4 ends at 2.
    void SetUp() override {
        Rig::SetUp();
        SceneObject& limits = SceneObject::Create("Limits");
        limiter = &limits.AddComponent<Delimitor>();
        limiter->bounds = {-3.0f, -2.0f, 6.0f, 4.0f};
        limiter->limits = {1.0f, 1.0f, 1.0f, 1.0f};
        // With rotation off a drag does not turn the view, so the camera's place is the target
        // plus the pan, 5 units in front.
        rig->useRotation = false;
        // Reversed, the pan goes against the finger: 30 pixels to the right make
        // translationValues.x fall by 0.5, and the scene appears to follow.
        rig->reverseAxisTranslation = true;
        CameraManned::Tuple framing;
        framing.delimitor = limiter;
        AddFraming({0, 0, 0}, framing);
    }

    // Presses at the centre and moves 30 pixels right and 30 down: a Drag for the input loop.
    // Two frames later the rig has taken the drag over.
    void BeginDrag() {
        at = {640, 360};
        mouse.MouseDown(0, at);
        Frames();
        MoveBy({30, 30});
        MoveBy({30, 30});
        ASSERT_TRUE(rig->controlled);
    }
    // One step is one frame, so `step` is the whole movement the rig sees in that frame. The
    // position adds up without a clamp: from x 700, where BeginDrag ends, twenty steps of 30 reach
    // 1300.
    void MoveBy(Vector2 step) {
        at += step;
        mouse.MouseMove(at);
        Frames();
    }

    Delimitor* limiter = nullptr;
    Vector2 at;
};

TEST_F(RigDrag, FollowsADragFrameByFrameWithinHardLimitsAndSettlesWhereItWasLeft) {
    // Hard limits: the pan stops on the bounds themselves and the margins play no part.
    limiter->useElasticity = false;
    // A press that another touchable accepted before the drag: the takeover cancels it, once.
    std::vector<PointerData::TypeEvent> pending;
    // Clearing the list from inside the handler removes it after its first call, before the rig
    // subscribes. The count of 1 below is therefore the rig's handler alone, and the real release
    // at the end cannot add a second entry to `pending`.
    manager->OnRelease.Add(Orvelle::Tools::PointerHandler::From([&](PointerData& data) {
        pending.push_back(data.Type());
        manager->OnRelease.Clear();
    }));
    BeginDrag();
    EXPECT_EQ(pending, std::vector<PointerData::TypeEvent>{PointerData::TypeEvent::Cancel});
    EXPECT_EQ(manager->OnRelease.Count(), 1u) << "the rig's own handler, subscribed after the cancel";
    EXPECT_TRUE(rig->controlled) << "the rig did not receive the synthetic release";

    // Right and down by 30 pixels a frame: half a unit left and up, as the scene follows the
    // finger, until the bounds hold it.
    for (int frame = 1; frame <= 8; ++frame) {
        // The first of these steps already expects -0.5, so the two moves that started the drag do
        // not count towards the pan. At half a unit a frame, y meets its bound of 2 at frame 4 and
        // x its bound of -3 at frame 6; the later frames check that both hold.
        MoveBy({30, 30});
        SCOPED_TRACE(frame);
        EXPECT_NEAR(rig->translationValues.x, std::max(-0.5f * frame, -3.0f), 1e-4f);
        EXPECT_NEAR(rig->translationValues.y, std::min(0.5f * frame, 2.0f), 1e-4f);
    }
    // The stored pan is itself limited, so the finger's overshoot is forgotten. Eight steps would
    // have reached -4; coming back by one unit gives -2, counted from the bound, and not -3.
    MoveBy({-60, 0});  // back a little: one unit to the right
    EXPECT_NEAR(rig->translationValues.x, -2.0f, 1e-4f);

    mouse.MouseUp(0);
    Frames(2);
    EXPECT_FALSE(rig->controlled);
    EXPECT_EQ(manager->OnRelease.Count(), 0u) << "the release handler unsubscribed itself";
    MoveBy({200, 200});  // moving without a button steers nothing
    // The pan is the goal and the camera eases towards it, so its position is compared only after
    // these frames, and with a looser tolerance.
    Frames(60);
    EXPECT_NEAR(rig->translationValues.x, -2.0f, 1e-4f);
    const Vector3 settled = Camera().Position();
    EXPECT_NEAR(settled.x, -2.0f, 1e-3f);
    EXPECT_NEAR(settled.y, 2.0f, 1e-3f);
    EXPECT_NEAR(settled.z, -5.0f, 1e-3f) << "distance 5 in front of the target";
}

TEST_F(RigDrag, ElasticLimitsLetADragPastTheEdgeByTheMarginAndPullItBackAfterTheRelease) {
    limiter->elasticity = 6.0f;  // a tenth of the excess per frame
    BeginDrag();
    float farthest = 0.0f;
    // Twenty steps of half a unit would carry the pan to -10. The bound of -3 and the margin of 1
    // hold it at -4 or before.
    for (int frame = 0; frame < 20; ++frame) {
        MoveBy({30, 0});
        farthest = std::min(farthest, rig->translationValues.x);
        EXPECT_GE(rig->translationValues.x, -4.0f) << "never past the margin";
    }
    EXPECT_LT(farthest, -3.5f) << "well past the edge while dragged";

    mouse.MouseUp(0);
    Frames(2);
    ASSERT_FALSE(rig->controlled);
    for (int frame = 0; frame < 5; ++frame) {
        // Read afresh each frame, because the two frames after the release may already have pulled
        // the pan back. An excess of 0.8 must become 0.72 in the next frame, which puts the pan at
        // -3.72.
        const float excess = -3.0f - rig->translationValues.x;
        Frames();
        EXPECT_NEAR(-3.0f - rig->translationValues.x, excess * 0.9f, 1e-4f);
    }
    // Even a whole unit of excess shrinks to about 2e-6 after these 125 frames at 0.9 each. The
    // camera gets more tolerance since it eases after the pan.
    Frames(120);
    EXPECT_NEAR(rig->translationValues.x, -3.0f, 1e-3f);
    EXPECT_NEAR(Camera().Position().x, -3.0f, 1e-2f);
}

TEST_F(RigDrag, SteeringAndEasingFramesAllocateNothing) {
    BeginDrag();
    // The takeover and a first steering frame stay outside the count, which is about steady
    // steering only.
    MoveBy({30, 0});
    const long before = testing_support::Allocations();
    // The sideways moves cancel out in pairs while the downward ones add up to 15 units, far past
    // the bound, so the counted frames include the limiter's work as well as free panning.
    for (int frame = 0; frame < 30; ++frame)
        MoveBy({frame % 2 == 0 ? 30.0f : -30.0f, 30.0f});
    EXPECT_EQ(testing_support::Allocations() - before, 0) << "while steering";
    mouse.MouseUp(0);
    Frames(2);
    // A new baseline, so what the two frames of the release allocate is in neither count.
    const long released = testing_support::Allocations();
    Frames(60);
    EXPECT_EQ(testing_support::Allocations() - released, 0) << "while easing and pulling back";
}

TEST_F(RigDrag, ARigDestroyedWhileSteeringIsDroppedFromTheReleaseListAtTheNextRelease) {
    BeginDrag();
    ASSERT_EQ(manager->OnRelease.Count(), 1u);
    // The pointer dangles from here on, so the rest of the test reads only the manager. The button
    // is still down: the next move runs a frame of a drag whose rig is gone.
    Engine::Get().DestroyImmediate(rig);
    MoveBy({30, 0});
    mouse.MouseUp(0);
    Frames(2);
    EXPECT_EQ(manager->OnRelease.Count(), 0u) << "its handler threw and was dropped";
}

TEST_F(RigDrag, GameCodeThatDestroysTheRigWhenTheTakeoverCancelsAPressEndsTheUpdate) {
    // Called from within the rig's own takeover, so the rig is destroyed while its update is still
    // running. Setting the pointer to null lets the test see that this happened.
    manager->OnRelease.Add(Orvelle::Tools::PointerHandler::From([this](PointerData&) {
        manager->OnRelease.Clear();
        if (rig != nullptr) Engine::Get().DestroyImmediate(rig);
        rig = nullptr;
    }));
    // The steps of BeginDrag are repeated by hand because that helper ends by reading
    // rig->controlled, and here the rig no longer exists by then.
    at = {640, 360};
    mouse.MouseDown(0, at);
    Frames();
    MoveBy({30, 0});
    MoveBy({30, 0});
    EXPECT_EQ(rig, nullptr);
    EXPECT_EQ(manager->OnRelease.Count(), 0u) << "nothing subscribed for a rig that is gone";
    mouse.MouseUp(0);
    Frames(2);
}

TEST_F(Rig, WithoutFramingsTheCameraNeverMovesAndInputIsIgnored) {
    rig->inputType = CameraManned::InputType::Data;
    rig->InputAxis({1, 1, 0});
    Frames(30);
    // Compared exactly, not within a tolerance: without a framing nothing may be written, not even
    // a small easing step from z -10 towards a distance of 5.
    EXPECT_EQ(rig->rotationValues, (Vector2{0, 0}));
    EXPECT_EQ(rig->translationValues, (Vector2{0, 0}));
    EXPECT_EQ(Camera().Position(), (Vector3{0, 0, -10}));
    EXPECT_EQ(CameraManned::MainCamera(), rig) << "the rig that ran its first frame last";
}

TEST_F(Rig, AnIndexPastTheFramingsUsesTheLastAndStoresIt) {
    AddFraming({0, 0, 0});
    AddFraming({4, 0, 0});
    AddFraming({8, 3, 0});
    rig->useRotation = false;
    // With three framings the last index is 2, so 7 is replaced by 2 in the field itself. The
    // camera then settles on the third target, at (8, 3), 5 units in front.
    rig->selectedIndex = 7;
    Frames(90);
    EXPECT_EQ(rig->selectedIndex, 2);
    EXPECT_EQ(rig->lastSelected, 2);
    const Vector3 at = Camera().Position();
    EXPECT_NEAR(at.x, 8.0f, 1e-3f);
    EXPECT_NEAR(at.y, 3.0f, 1e-3f);
    EXPECT_NEAR(at.z, -5.0f, 1e-3f);
}

TEST_F(Rig, AHeldAxisTurnsTheYawByTheDistanceInDegreesPerSecondAndTheLimiterKeepsThePitch) {
    SceneObject& limits = SceneObject::Create("Limits");
    auto& limiter = limits.AddComponent<Delimitor>();
    // Without elasticity the pitch stops exactly at the limit, so one number can be expected. The
    // angles themselves are the limiter's defaults.
    limiter.useElasticity = false;
    CameraManned::Tuple framing;
    framing.delimitor = &limiter;
    AddFraming({0, 0, 0}, framing);
    rig->inputType = CameraManned::InputType::Data;
    rig->useTranslation = false;
    // Set once and held: the axis steers in each frame until another call replaces it. Five
    // degrees per second over 60 frames add 5/60 of a degree a frame.
    rig->InputAxis({1, 0, 0});
    Frames(60);
    EXPECT_NEAR(rig->rotationValues.x, 5.0f, 1e-3f) << "distance 5, sensibility 1, one second";

    // Down as far as it goes: the pitch stops 40 degrees below the reference, stored as 320.
    rig->InputAxis({0, 1, 0});
    rig->sensibility = 60.0f;  // 5 degrees a frame
    // Thirty frames would turn 150 degrees; the limit is met after 8, at 40. Going below zero
    // wraps around, hence 360 - 40 = 320.
    Frames(30);
    EXPECT_NEAR(rig->rotationValues.y, 320.0f, 1e-2f);
    // Letting go of the axis keeps both angles where they are and gives the camera time to ease to
    // them. Signed then makes 320 and -40 the same answer.
    rig->InputAxis({0, 0, 0});
    Frames(60);
    const Vector3 facing = Camera().Rotation().EulerAngles();
    EXPECT_NEAR(Signed(facing.x), -40.0f, 1e-2f);
    EXPECT_NEAR(Signed(facing.y), 5.0f, 1e-2f);
    // Turned, the camera stands `distance` behind the target along its view axis.
    EXPECT_NEAR((Camera().Position() + Camera().Forward() * 5.0f).Length(), 0.0f, 1e-3f);
}

TEST_F(Rig, PauseFreezesTheCameraAndClearingItResumesTheEasing) {
    AddFraming({6, 0, 0});
    rig->useRotation = false;
    // Two frames leave the camera on its way from 0 to 6, so that the pause has an easing to
    // interrupt.
    Frames(2);
    const Vector3 frozen = Camera().Position();
    ASSERT_GT(frozen.x, 0.0f);
    rig->SetPause(true);
    Frames(30);
    EXPECT_EQ(Camera().Position(), frozen);
    rig->SetPause(false);
    Frames(60);
    EXPECT_NEAR(Camera().Position().x, 6.0f, 1e-3f);
}

TEST_F(Rig, BackInAStateItKeepsItsFramingAndReadsTheCameraBackSoThatItDoesNotJump) {
    AddFraming({0, 0, 0});
    AddFraming({4, 2, 0});  // a framing away from the origin, as the attic upstairs
    rig->useRotation = false;
    rig->selectedIndex = 1;
    Frames(60);
    ASSERT_NEAR(Camera().Position().x, 4.0f, 1e-3f);
    ASSERT_NEAR(Camera().Position().y, 2.0f, 1e-3f);
    auto* states = Orvelle::Gloamward::GameStates::Instance();
    ASSERT_NE(states, nullptr);
    // A copy, because ChangeState moves the current state on and the test has to find its way back
    // to this one.
    const std::string game = states->currentState;
    ASSERT_NE(states->objects.Find(game), nullptr);
    // The rig must be in this list for the state changes below to switch it off and on.
    ASSERT_EQ(states->objects.Find(game)->size(), 1u) << "listed for the game's state";
    const std::string menu = "9acfe83f-92a3-4067-8c3a-10bba57e23eb";

    states->ChangeState(menu);
    EXPECT_FALSE(rig->Enabled());
    states->ChangeState(game);
    EXPECT_TRUE(rig->Enabled());
    // The camera stands at (4, 2), and so does the target: the offset is zero. Were the world
    // position stored instead, adding the target to it again would send the camera off to (8, 4).
    EXPECT_NEAR(rig->translationValues.x, 0.0f, 1e-4f) << "the pan is an offset from the target";
    EXPECT_NEAR(rig->translationValues.y, 0.0f, 1e-4f);
    Frames(60);
    EXPECT_NEAR(Camera().Position().x, 4.0f, 1e-3f) << "the framing is kept";
    EXPECT_NEAR(Camera().Position().y, 2.0f, 1e-3f);

    // Moved while away, it stays where it was put.
    states->ChangeState(menu);
    // Read back relative to the target at (4, 2): 1.5 - 4 and -0.5 - 2 both give -2.5. The angles
    // change places, as rotationValues holds the yaw in x and the pitch in y.
    Camera().SetPosition({1.5f, -0.5f, -5.0f});
    Camera().SetEulerAngles({10, 20, 0});
    states->ChangeState(game);
    EXPECT_NEAR(rig->rotationValues.x, 20.0f, 1e-3f);
    EXPECT_NEAR(rig->rotationValues.y, 10.0f, 1e-3f);
    EXPECT_NEAR(rig->translationValues.x, -2.5f, 1e-4f);
    EXPECT_NEAR(rig->translationValues.y, -2.5f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(Camera().Position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(Camera().Position().y, -0.5f, 1e-4f);
}

TEST_F(Rig, InputThatIsNotAFiniteNumberIsRefusedWithOneLine) {
    AddFraming({0, 0, 0});
    platform::log::Capture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    rig->inputType = CameraManned::InputType::Data;
    rig->InputAxis({nan, 0, 0});
    rig->InputAxis({std::numeric_limits<float>::infinity(), 0, 0});
    rig->InputDistance(nan);
    Frames(10);
    // Three calls were refused, and the fields still hold their starting values after ten frames.
    EXPECT_EQ(rig->inputAxis, (Vector3{0, 0, 0}));
    EXPECT_EQ(rig->distance, 5.0f);
    // Only the rig's lines: this program does not register every shipped asset type, so a scan of
    // the resources may name the ones it cannot read.
    std::vector<std::string> rig;
    // From here `rig` names these lines and hides the fixture's component, which is why the
    // component's fields are checked before.
    for (const std::string& line : log.Lines()) {
        if (line.find("CameraManned") != std::string::npos) rig.push_back(line);
    }
    ASSERT_EQ(rig.size(), 2u) << "one line per operation, however often it is refused";
    EXPECT_NE(rig[0].find("Main Camera: InputAxis expects an axis of finite numbers"), std::string::npos)
        << rig[0];
    EXPECT_NE(rig[1].find("Main Camera: InputDistance expects a distance of at most 1e6"), std::string::npos)
        << rig[1];
}

class RigAuthoring : public test::CatalogueTest {};

// Each case is a template whose single component has one bad field. That field must make the whole
// template fail to load, with a message that contains the field's name and what was expected.
TEST_F(RigAuthoring, AuthoredValuesTheRigCannotUseAreRefusedNamingTheField) {
    const struct {
        const char* type;
        const char* fields;
        const char* expected;
    } cases[] = {
        {"Orvelle.Gloamward.CameraManned", R"({"speedTranslation": -1})",
         "speedTranslation: expected a rate"},
        {"Orvelle.Tarnstep.CameraManned", R"({"distance": 1e30})", "distance: expected a distance"},
        {"Orvelle.Gloamward.CameraManned", R"({"inputType": 4})",
         "inputType: expected Pointer (0) or Data (1)"},
        {"Orvelle.Gloamward.Delimitor", R"({"bounds": {"x": 0, "y": 0, "width": -2, "height": 1}})",
         "bounds: expected a width and height of 0 to 1e6"},
        {"Orvelle.Tarnstep.Delimitor", R"({"limits": {"x": -1, "y": 0, "z": 0, "w": 0}})",
         "limits: expected margins of 0 to 1e6"},
        {"Orvelle.Gloamward.Delimitor", R"({"down": 400})", "down: expected an angle of 0 to 360 degrees"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A name of its own for each case, Bad0 to Bad5, so no load can be answered with the file
        // of an earlier case.
        const std::string name = "Bad" + std::to_string(n++);
        // The pieces join into one object: the first ends inside the opened quote of the type, the
        // second closes that quote and opens the fields, and the last closes the component, the
        // list, the root and the document.
        WriteResource(name + ".prefab", std::string(R"({"root": {"name": "Rig", "components": [{"type": ")") +
                                            c.type + R"(", "fields": )" + c.fields + "}]}}");
        // Opened anew for each case, so a message from the case before cannot satisfy this one.
        platform::log::Capture log;
        EXPECT_EQ(Loaded<platform::ObjectTemplate>(name), nullptr);
        EXPECT_TRUE(log.Contains(c.expected)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    }
}

// Both copies, side by side, where they differ.
template <class Copy>
class RigCopies : public RigWorld<Copy> {};
using Copies = ::testing::Types<CameraManned, Orvelle::Tarnstep::CameraManned>;
// GoogleTest asks this for the suffix of each typed suite, which would otherwise be a bare index.
struct CopyNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, CameraManned> ? "Game" : "Toolkit";
    }
};
TYPED_TEST_SUITE(RigCopies, Copies, CopyNames);

TYPED_TEST(RigCopies, TheToolkitCopyIgnoresInputWithoutATargetAndForTheSwitchesThatAreOff) {
    constexpr bool kGame = std::is_same_v<TypeParam, CameraManned>;
    TypeParam& rig = *this->rig;
    rig.inputType = TypeParam::InputType::Data;
    rig.targets.push_back({});  // a framing without a target
    rig.InputAxis({1, 1, 0});
    Frames(6);
    // Comparing with kGame checks both directions at once: the game copy must have turned, and the
    // toolkit copy must not.
    EXPECT_EQ(rig.rotationValues.x != 0.0f, kGame) << "only the game copy reads input without a target";
    EXPECT_EQ(this->Camera().Position(), (Vector3{0, 0, -10})) << "neither moves the camera";

    rig.targets.clear();
    this->AddFraming({0, 0, 0});
    rig.useRotation = false;
    // The game copy has already turned in the first half, so the second half looks for a change
    // from here and not for a value other than zero. The axis given above is still held and steers
    // these frames too.
    const Vector2 turn = rig.rotationValues;
    Frames(6);
    EXPECT_EQ(rig.rotationValues != turn, kGame) << "only the game copy turns with rotation off";
    EXPECT_LT(rig.translationValues.x, 0.0f) << "both pan";
}

}  // namespace
