/*
 * Plays scripted fingers and mouse buttons into the touch event manager one frame at a time and
 * checks what reaches the touchables. Input goes from the scripted backend through the manager's
 * routine, which casts from the main camera onto colliders and presses what it hits. A press also
 * subscribes the touchable to later drags and releases, and these go to all subscribers whichever
 * pointer caused them. Probes write entries such as "p.press#0" (label, event, pointer) into one
 * shared log, so its order is the order of delivery. Backend, camera and manager must exist before
 * a probe is attached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/touch_event_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collider_3d.h"
#include "platform/render/camera.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "runtime/coroutine_holder.h"
#include "touch_probe.h"
#include "world_test.h"

using Orvelle::Tools::PointerData;
using Orvelle::Tools::TouchEventManager;
using platform::Engine;
using platform::Input;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;
using test::TouchProbe;
using Log = std::vector<std::string>;
using TypeEvent = PointerData::TypeEvent;

namespace {

// The entries of `log` that contain `what` (".press", ".release", ...).
Log Only(const Log& log, std::string_view what) {
    Log kept;
    for (const auto& entry : log) {
        if (entry.find(what) != std::string::npos) kept.push_back(entry);
    }
    return kept;
}

// Sets up the scripted input, a camera and the manager that the tests share. Helpers place
// colliders in the world and attach probes that write to the common log.
class TouchInput : public test::WorldTest {
  protected:
    void SetUp() override {
        Input::Get().SetBackend(&fingers);
        SceneObject& eye = SceneObject::Create("camera");
        // The camera looks along z from -10, so a smaller z is nearer. Being orthographic, it
        // shows objects that differ only in z at the same screen point, which lets one finger
        // cover a whole stack.
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<platform::Camera>();
        camera->projection = platform::Camera::Projection::Orthographic;
        manager = TouchEventManager::Instance();
    }

    // The screen point over a world point.
    Vector2 Over(Vector3 world) const { return camera->WorldToScreenPoint(world).xy(); }
    static void Frame(int count = 1) { Engine::Get().RunFrames(count); }

    enum class Shape { Flat, Solid };
    // An object with a 1 x 1 (x 1) collider at `position`, optionally under `parent`.
    static SceneObject& Hittable(const char* name, Vector3 position, Shape shape,
                                 SceneObject* parent = nullptr) {
        SceneObject& object = SceneObject::Create(name);
        // Parented before it is placed, because SetPosition takes a world position. The other
        // order would let the parent shift the collider.
        if (parent != nullptr) object.SetParent(parent, false);
        object.GetTransform().SetPosition(position);
        if (shape == Shape::Flat) {
            object.AddComponent<platform::BoxCollider2D>();
        } else {
            object.AddComponent<platform::BoxCollider3D>();
        }
        return object;
    }
    TouchProbe& Probe(const char* name, Vector3 position, Shape shape = Shape::Flat) {
        return Attach(Hittable(name, position, shape), name);
    }
    TouchProbe& Attach(SceneObject& object, const char* name) {
        TouchProbe& probe = object.AddComponent<TouchProbe>(name, &log);
        // The probe needs this handle to unsubscribe itself, and it reads the handle on release
        // instead of asking for the instance.
        probe.manager = manager;
        return probe;
    }

    platform::ScriptedInputBackend fingers;
    platform::Camera* camera = nullptr;
    TouchEventManager* manager = nullptr;
    Log log;
};

// Movement is measured from the previous frame and not from where the touch began. The dead zone
// is 20 pixels and a step of exactly 20 still counts as Stay.
TEST_F(TouchInput, TouchesAreClassifiedByPhaseAndMovementPerFrameAgainstTheDeadZone) {
    Probe("p", {0, 0, 0});
    const Vector2 start = Over({0, 0, 0});

    fingers.TouchBegin(0, start);
    Frame();
    EXPECT_TRUE(manager->IsInputDown());
    Frame();  // stationary
    EXPECT_TRUE(manager->IsInputStay());
    EXPECT_FALSE(manager->IsInputDown());

    // 15 pixels in every frame: a slow drag stays Stay however far it goes; 20 is the edge.
    Vector2 at = start;
    // The finger travels 65 pixels in total without becoming a drag, since no single step exceeds
    // 20.
    for (float step : {15.0f, 15.0f, 15.0f, 20.0f}) {
        at.x += step;
        fingers.TouchMove(0, at);
        Frame();
        EXPECT_TRUE(manager->IsInputStay()) << step;
        EXPECT_FALSE(manager->IsInputDrag()) << step;
    }
    // 25 pixels in one frame exceed the dead zone, and along y this time.
    at.y += 25.0f;
    fingers.TouchMove(0, at);
    Frame();
    EXPECT_TRUE(manager->IsInputDrag());
    EXPECT_TRUE(manager->IsInputDragOrStay());

    fingers.TouchEnd(0);
    Frame();
    EXPECT_TRUE(manager->IsInputUp());
    EXPECT_FALSE(manager->IsInputDragOrStay());

    // Five stays: one for the stationary frame and four for the steps up to 20 pixels.
    EXPECT_EQ(log, (Log{"p.press#0", "p.stay#0", "p.stay#0", "p.stay#0", "p.stay#0", "p.stay#0", "p.drag#0",
                        "p.release#0"}));
}

// A cancel arrives through the same handler as a release, and the probe tells them apart by the
// record's type.
TEST_F(TouchInput, ACancelledTouchIsSentAsCancelAndCountsAsUpWhenNoReleaseWasEverCounted) {
    Probe("p", {0, 0, 0});
    fingers.TouchBegin(4, Over({0, 0, 0}));
    Frame();
    fingers.TouchCancel(4);
    Frame();
    EXPECT_EQ(log, (Log{"p.press#4", "p.cancel#4"}));
    EXPECT_TRUE(manager->IsInputUp());
}

// Button n becomes pointer -(n + 1), so button 1 is -2 and cannot collide with finger ids, which
// start at 0.
TEST_F(TouchInput, MouseButtonsArePointersMinusOneToMinusThree) {
    Probe("p", {0, 0, 0});
    const Vector2 start = Over({0, 0, 0});
    fingers.MouseDown(1, start);
    Frame();
    Frame();
    fingers.MouseMove(start + Vector2{10, 0});
    Frame();
    // 35 is measured from the start; from the previous frame it is 25 pixels, enough for a drag,
    // while the 10 before it was a stay.
    fingers.MouseMove(start + Vector2{35, 0});
    Frame();
    fingers.MouseUp(1);
    Frame();
    EXPECT_EQ(log, (Log{"p.press#-2", "p.stay#-2", "p.stay#-2", "p.drag#-2", "p.release#-2"}));
}

// Finger 0 alone decides: while it is listed, even as ended, the mouse is not examined. Finger 1
// has no such effect.
TEST_F(TouchInput, TheFirstFingerSuppressesTheMouseForAsLongAsItIsListed) {
    fingers.MouseDown(0, {5, 5});
    Frame();
    EXPECT_EQ(manager->NumInput(TypeEvent::Press), 1);  // the mouse

    fingers.TouchBegin(0, {50, 50});
    Frame();
    EXPECT_EQ(manager->NumInput(TypeEvent::Press), 1) << "the finger only";
    EXPECT_EQ(manager->NumInput(TypeEvent::Stay), 0) << "the held mouse button is not examined";

    fingers.TouchEnd(0);
    fingers.TouchBegin(1, {80, 80});
    Frame();  // finger 0 is listed as ended: still no mouse
    EXPECT_EQ(manager->NumInput(TypeEvent::Stay), 0);

    Frame();  // only finger 1 is down: the mouse is back
    // Finger 1 and the mouse button held since the first frame.
    EXPECT_EQ(manager->NumInput(TypeEvent::Stay), 2);
}

// Event types are visited in the order in which they were first collected over the manager's life,
// not in the order of the current frame. Press is older than Release here, so finger 1's press
// subscribes the probe just in time for finger 2's release.
TEST_F(TouchInput, APressAndAnotherFingersReleaseInOneFrameDeliverTheReleaseToTheNewlyPressedTouchable) {
    TouchProbe& probe = Probe("p", {0, 0, 0});
    probe.unsubscribeOnRelease = true;
    fingers.TouchBegin(2, {10, 10});  // over nothing: makes Press the first type ever collected
    Frame();
    Frame();  // then Stay

    fingers.TouchEnd(2);  // Release, first collected this frame (finger 2 is listed first)...
    fingers.TouchBegin(1, Over({0, 0, 0}));
    Frame();  // ...but Press is visited first, so the new subscription is reached by it
    EXPECT_EQ(log, (Log{"p.press#1", "p.release#2"}));
    EXPECT_EQ(manager->OnRelease.Count(), 0u);
}

// One row of the bubbling table: the passes to run, whether hits bubble to parents, and whether
// the far touchable is expected to be pressed.
struct BubbleCase {
    const char* name;
    TouchEventManager::TouchRange range;
    bool bubbleTouch;
    bool farPressed;
};

class Bubbling : public TouchInput, public ::testing::WithParamInterface<BubbleCase> {};

// A nearer hit without a touchable under a parent without one, and a farther touchable.
TEST_P(Bubbling, ARootReachedByBubblingEndsThe2DPassButNotThe3DPass) {
    const BubbleCase& c = GetParam();
    const Shape shape = c.range == TouchEventManager::TouchRange::Dimension_2 ? Shape::Flat : Shape::Solid;
    manager->range = c.range;
    manager->bubbleTouch = c.bubbleTouch;
    SceneObject& root = SceneObject::Create("root");
    Hittable("near", {0, 0, -2}, shape, &root);
    Probe("far", {0, 0, 2}, shape);

    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame();
    // With bubbling, the near hit climbs to a root that has no touchable either. In 2D that still
    // ends the pass, so the far probe gets nothing; in 3D the search goes on to it.
    EXPECT_EQ(log, c.farPressed ? Log{"far.press#0"} : Log{});
}

INSTANTIATE_TEST_SUITE_P(
    TouchInput, Bubbling,
    ::testing::Values(BubbleCase{"flat", TouchEventManager::TouchRange::Dimension_2, false, true},
                      BubbleCase{"flatBubbling", TouchEventManager::TouchRange::Dimension_2, true, false},
                      BubbleCase{"solid", TouchEventManager::TouchRange::Dimension_3, false, true},
                      BubbleCase{"solidBubbling", TouchEventManager::TouchRange::Dimension_3, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent has no collider of its own, so its press can only come from the child.
TEST_F(TouchInput, BubblingOffersThePressToTheParentsWithTheChildsHit) {
    manager->bubbleTouch = true;
    SceneObject& parent = SceneObject::Create("parent");
    TouchProbe& probe = Attach(parent, "parent");
    parent.GetTransform().SetPosition({3, 0, 0});
    Hittable("child", {0.25f, 0.25f, 0}, Shape::Flat, &parent);

    fingers.TouchBegin(0, Over({0.25f, 0.25f, 0}));
    Frame();
    EXPECT_EQ(log, (Log{"parent.press#0"}));
    // The hit position is that of the child's collider at 0.25, not the parent's at 3.
    EXPECT_NEAR(probe.lastPress.HitPosition.x, 0.25f, 1e-4f);
}

// The flat probe lies behind the solid one, yet it is pressed first when both passes run: the 2D
// pass comes before the 3D pass, whatever the depth.
TEST_F(TouchInput, TheRangeChoosesThePassesAndBothCanPressInOneFrame) {
    TouchProbe& flat = Probe("flat", {0, 0, 5});
    Probe("solid", {0, 0, 0}, Shape::Solid);
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(log, (Log{"flat.press#0"})) << "2D only by default";
    EXPECT_EQ(flat.lastPress.HitPosition, (Vector3{0, 0, 0})) << "2D hits are reported at z = 0";

    log.clear();
    manager->range = TouchEventManager::TouchRange::Both;
    fingers.TouchBegin(1, Over({0, 0, 0}));
    Frame();
    // Finger 0 is still down and adds stays to the log, so the presses are filtered out of it.
    EXPECT_EQ(Only(log, ".press"), (Log{"flat.press#1", "solid.press#1"}));
}

// From near to far the stack is trigger, off, pair, last. Without multipleTouch the first object
// that accepts the press ends the pass, so last is not reached.
TEST_F(TouchInput, TriggersDisabledTouchablesAndMultipleHitsFollowTheSettings) {
    SceneObject& trigger = Hittable("trigger", {0, 0, -1}, Shape::Flat);
    trigger.GetComponent<platform::BoxCollider2D>()->isTrigger = true;
    Attach(trigger, "trigger");
    TouchProbe& off = Probe("off", {0, 0, 0});
    off.SetEnabled(false);
    SceneObject& pair = Hittable("pair", {0, 0, 1}, Shape::Flat);
    Attach(pair, "first");
    Attach(pair, "second");
    TouchProbe& last = Probe("last", {0, 0, 2});

    // Press and release take one frame each, so no stay falls between them and enters the log.
    const auto press = [&] {
        log.clear();
        fingers.TouchBegin(0, Over({0, 0, 0}));
        Frame();
        fingers.TouchEnd(0);
        Frame();
    };
    press();
    EXPECT_EQ(log, (Log{"first.press#0", "second.press#0", "first.release#0", "second.release#0"}))
        << "trigger and disabled touchable skipped; both touchables of one object, in component order";

    // These probes do not unsubscribe on release. Without clearing, subscriptions from the
    // previous round would add their releases to the next log.
    manager->OnRelease.Clear();
    manager->triggerTouchable = true;
    press();
    EXPECT_EQ(log, (Log{"trigger.press#0", "trigger.release#0"}));

    manager->OnRelease.Clear();
    manager->triggerTouchable = false;
    manager->multipleTouch = true;
    static_cast<platform::Component&>(last).SetEnabled(false);  // the component, not the touchable flag
    off.SetEnabled(true);
    press();
    EXPECT_EQ(log, (Log{"off.press#0", "first.press#0", "second.press#0", "off.release#0", "first.release#0",
                        "second.release#0"}));
}

// The interface blocks delivery to the world, but the pointer is still collected, so polling
// reports it.
TEST_F(TouchInput, APressOverTheInterfaceReachesNoTouchableButCounts) {
    Probe("p", {0, 0, 0});
    const Vector2 at = Over({0, 0, 0});
    // A 20-pixel square of the interface around that point.
    SceneObject& ui = SceneObject::Create("Canvas");
    // With a constant pixel size the canvas units are screen pixels, so the square can be placed
    // from the touch point directly.
    ui.AddComponent<platform::Canvas>().scaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
    SceneObject& panel = SceneObject::Create("Panel");
    panel.SetParent(&ui);
    auto& square = panel.AddComponent<platform::AnchoredRect>();
    square.anchorMin = square.anchorMax = square.pivot = {0, 0};
    square.anchoredPosition = {at.x - 10, at.y - 10};
    square.sizeDelta = {20, 20};
    panel.AddComponent<platform::Image>();
    fingers.TouchBegin(0, at);
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager->IsInputDown());
    EXPECT_EQ(manager->NumInput(TypeEvent::Press), 1);
}

// Subscriptions are not merged: a second finger on the same touchable adds another one, and every
// release is then delivered twice.
TEST_F(TouchInput, APressedTwiceTouchableHoldsTwoSubscriptionsThatItsReleasesDrop) {
    TouchProbe& probe = Probe("p", {0, 0, 0});
    probe.unsubscribeOnRelease = true;
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame();
    fingers.TouchBegin(1, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(manager->OnRelease.Count(), 2u);
    log.clear();

    fingers.TouchEnd(0);
    Frame();
    // One release record, delivered to both subscriptions of the dispatch's snapshot; each call drops one.
    EXPECT_EQ(Only(log, ".release"), (Log{"p.release#0", "p.release#0"}));
    EXPECT_EQ(manager->OnRelease.Count(), 0u);
    fingers.TouchEnd(1);
    Frame();
    // Finger 1's release finds no subscriber, because finger 0's release already used up both
    // subscriptions. The log keeps its two entries.
    EXPECT_EQ(Only(log, ".release").size(), 2u) << "nothing left to call";
}

// A release and a drag treat failures differently: ReleaseAll keeps the subscriptions of failing
// and destroyed handlers, while the drag dispatch removes them.
TEST_F(TouchInput, FailingAndDestroyedHandlersAreDroppedWhileTheDispatchGoesOn) {
    SceneObject& object = Hittable("pair", {0, 0, 0}, Shape::Flat);
    TouchProbe& failing = Attach(object, "failing");
    Attach(object, "steady");
    failing.throwOnDrag = true;
    failing.throwOnRelease = true;
    TouchProbe& doomed = Probe("doomed", {5, 0, 0});

    fingers.TouchBegin(0, Over({0, 0, 0}));
    fingers.TouchBegin(1, Over({5, 0, 0}));
    Frame();
    platform::DestroyImmediate(&doomed.GetSceneObject());
    log.clear();

    manager->ReleaseAll();  // a failing handler is not removed here, and the others are still called
    // ReleaseAll sends a single cancel with pointer -1, although two fingers are down. The
    // destroyed probe is passed over.
    EXPECT_EQ(log, (Log{"failing.cancel#-1", "steady.cancel#-1"}));
    EXPECT_EQ(manager->OnRelease.Count(), 3u);

    log.clear();
    Frame();  // stays: the failing one and the destroyed one are dropped
    // Records are delivered one after another. The failing probe logs stay#0, throws and is
    // dropped before stay#1, while the steady one gets both, including the finger that pressed
    // elsewhere.
    EXPECT_EQ(log, (Log{"failing.stay#0", "steady.stay#0", "steady.stay#1"}));
    EXPECT_EQ(manager->OnDrag.Count(), 1u);
    log.clear();
    Frame();
    EXPECT_EQ(log, (Log{"steady.stay#0", "steady.stay#1"}));
}

TEST_F(TouchInput, ATouchableThatFailsOnAPressIsReportedAndThePressGoesOn) {
    SceneObject& object = Hittable("pair", {0, 0, 0}, Shape::Flat);
    Attach(object, "failing").throwOnPress = true;
    Attach(object, "steady");
    platform::log::Capture capture;
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame(2);
    // The probe records before it throws, so the failing press is in the log too.
    EXPECT_EQ(Only(log, ".press"), (Log{"failing.press#0", "steady.press#0"}));
    EXPECT_TRUE(capture.Contains("OnPress of test::TouchProbe on 'pair' threw: press failed"));
    EXPECT_TRUE(manager->IsStarted()) << "the input loop keeps running";
    EXPECT_TRUE(manager->IsInputStay());
}

// The finger stays down throughout, so what changes between the checks comes from pausing and
// resuming alone.
TEST_F(TouchInput, PauseSendsOneCancelAndPollingStaysFalseUntilTheFirstDispatchAfterResume) {
    Probe("p", {0, 0, 0});
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame(2);
    ASSERT_TRUE(manager->IsInputStay());
    log.clear();

    manager->Pause();
    EXPECT_EQ(log, (Log{"p.cancel#-1"}));
    EXPECT_FALSE(manager->IsInputStay());
    EXPECT_FALSE(manager->IsInputDown());
    Frame(3);
    EXPECT_EQ(log.size(), 1u) << "nothing is dispatched while paused";
    EXPECT_FALSE(manager->IsInputStay());

    manager->Resume();
    EXPECT_FALSE(manager->IsInputStay());
    Frame();
    EXPECT_TRUE(manager->IsInputStay());
    // The stay arrives without a new press, so pausing cancels the touch but keeps the drag
    // subscription.
    EXPECT_EQ(log.back(), "p.stay#0");
}

// Two live loops would dispatch the same press twice, so the probe counts presses and the routines
// are counted as well.
TEST_F(TouchInput, LaunchingAgainOrStartingASecondRoutineRunsNothingMore) {
    test::PressProbe& probe = Hittable("p", {0, 0, 0}, Shape::Flat).AddComponent<test::PressProbe>();
    const size_t routines = Engine::Get().Routines().Count();
    manager->Launch();
    EXPECT_EQ(Engine::Get().Routines().Count(), routines);
    EXPECT_FALSE(Orvelle::Tools::CoroutineHolder::HoldCoroutine(manager->RunTouchManager()))
        << "the second copy ends on its first step";
    EXPECT_EQ(Engine::Get().Routines().Count(), routines);

    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(probe.presses, 1);
}

// Abort takes effect after one more dispatch: finger 0 still arrives, finger 1 does not. Switching
// the component off and on starts a fresh routine.
TEST_F(TouchInput, AnAbortedRoutineDispatchesOnceMoreAndEnablingLaunchesANewOne) {
    test::PressProbe& probe = Hittable("p", {0, 0, 0}, Shape::Flat).AddComponent<test::PressProbe>();
    manager->Abort();
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(probe.presses, 1);
    EXPECT_FALSE(manager->IsStarted());
    fingers.TouchBegin(1, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(probe.presses, 1) << "stopped";

    manager->SetEnabled(false);
    manager->SetEnabled(true);
    EXPECT_TRUE(manager->IsStarted());
    fingers.TouchBegin(2, Over({0, 0, 0}));
    Frame();
    EXPECT_EQ(probe.presses, 2);

    // A destroyed manager's routine ends instead of running on for a missing manager.
    platform::Destroy(&manager->GetSceneObject());
    // From here on manager points to a destroyed object, so the remaining checks use the probe.
    Frame();  // destroyed at the end of this frame
    fingers.TouchBegin(3, Over({0, 0, 0}));
    Frame(3);
    EXPECT_EQ(probe.presses, 2);
}

TEST_F(TouchInput, PointerPositionsComeFromTheTouchListThenTheMouse) {
    fingers.MouseMove({7, 8});
    fingers.TouchBegin(1, {100, 200});
    Frame();
    EXPECT_EQ(TouchEventManager::GetInputPosition(1), (Vector3{100, 200, 0}));
    EXPECT_EQ(TouchEventManager::GetInputPosition(0), (Vector3{7, 8, 0})) << "no finger 0: the mouse";
    fingers.TouchMove(1, {110, 200});
    Frame();
    fingers.TouchMove(1, {150, 200});
    // Input now holds x = 150 while the manager has not dispatched again. The 110 below shows that
    // it answers from its stored copy, which is a screen position.
    Input::Get().BeginFrame();  // the next frame's input, before the manager stores it
    EXPECT_EQ(manager->lastInputOnWorld(), (Vector3{110, 200, 0})) << "stored at the last dispatch";
}

TEST_F(TouchInput, WithoutAMainCameraPointersAreCollectedButTouchNothing) {
    Probe("p", {0, 0, 0});
    // The probe's screen point can still be computed from the disabled camera; it just no longer
    // serves as the main one.
    camera->SetEnabled(false);
    platform::log::Capture capture;
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frame(3);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(manager->IsInputStay());
    // Three frames without a camera give one message, so the log is not flooded while the camera
    // is missing.
    EXPECT_EQ(capture.Lines().size(), 1u) << "said once";
}

TEST_F(TouchInput, TheManagerIsASingleInstanceNamedAfterItsType) {
    EXPECT_EQ(TouchEventManager::Instance(), manager);
    EXPECT_EQ(manager->GetSceneObject().Name(), "[SINGLETON]Orvelle.Tools.TouchEventManager");
    EXPECT_EQ(manager->deadZone, 20.0f);
    EXPECT_EQ(manager->range, TouchEventManager::TouchRange::Dimension_2);
}

// A handler that destroys the manager in the middle of its dispatch: the dispatch ends, the
// manager's teardown cancels the presses (reaching the same handler, whose second destroy does
// nothing), and the frames go on without it.
struct ManagerKill {
    const char* name;
    // Selects the probe callback that destroys the manager.
    enum class When { Press, Drag, Release } when;
    Log expected;
};

class ManagerDestroyedByAHandler : public TouchInput, public ::testing::WithParamInterface<ManagerKill> {};

TEST_P(ManagerDestroyedByAHandler, EndsTheDispatchAndTheFramesGoOn) {
    const ManagerKill& c = GetParam();
    TouchProbe& p = Probe("p", {0, 0, 0});
    // This handle turns null once the manager is destroyed, so a second call of the handler finds
    // nothing to destroy. A raw pointer would dangle there.
    const platform::Ref<TouchEventManager> handle(manager);
    auto kill = [handle] {
        if (TouchEventManager* m = handle.Get()) platform::DestroyImmediate(&m->GetSceneObject());
    };
    (c.when == ManagerKill::When::Press  ? p.afterPress
     : c.when == ManagerKill::When::Drag ? p.afterDrag
                                         : p.afterRelease) = kill;

    const Vector2 at = Over({0, 0, 0});
    fingers.TouchBegin(0, at);
    Frame();
    // 30 pixels exceed the dead zone of 20, so this frame gives a drag and not a stay.
    fingers.TouchMove(0, at + Vector2{30, 0});
    Frame();
    fingers.TouchEnd(0);
    Frame(3);
    // Nothing follows the cancel: later moves and the end of the touch find no manager. The cancel
    // in the Press case shows that the probe is already subscribed while its OnPress runs.
    EXPECT_EQ(log, c.expected);
    EXPECT_TRUE(handle.IsNull());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ManagerDestroyedByAHandler,
    ::testing::Values(ManagerKill{"Press", ManagerKill::When::Press, {"p.press#0", "p.cancel#-1"}},
                      ManagerKill{"Drag", ManagerKill::When::Drag, {"p.press#0", "p.drag#0", "p.cancel#-1"}},
                      ManagerKill{"Release",
                                  ManagerKill::When::Release,
                                  {"p.press#0", "p.drag#0", "p.release#0", "p.cancel#-1"}}),
    [](const ::testing::TestParamInfo<ManagerKill>& info) { return std::string(info.param.name); });

}  // namespace
