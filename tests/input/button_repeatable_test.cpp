// The repeatable button in a scrolling list: its press, release and leave lists, the long press,
// drags handed to the list (which then mute clicks) or kept by the button, hovering that presses,
// a button that is not interactable, and buttons destroyed by their own lists or mid-press.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/button_repeatable.h"
#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scrolling_container.h"
#include "world_test.h"

namespace input_test {

// What the buttons' lists call: notes "<list>" in `notes`, then runs `act` once if set.
class Listener : public platform::Component {
  public:
    void Note(const std::string& what) {
        notes.push_back(what);
        if (act) {
            const auto run = std::move(act);
            act = nullptr;
            run();
        }
    }
    std::vector<std::string> notes;
    std::function<void()> act;
};

}  // namespace input_test

GW_REFLECT(input_test::Listener, "Tests.Input.Listener", platform::Component)
    .Method("Note", &input_test::Listener::Note);

namespace {

using input_test::Listener;
using Orvelle::Tools::ButtonRepeatable;
using platform::Engine;
using platform::SceneObject;
using platform::Vector2;
using Notes = std::vector<std::string>;

platform::EventArg Text(const char* text) {
    platform::EventArg arg;
    arg.kind = platform::ArgKind::String;
    arg.stringValue = text;
    return arg;
}

// A canvas in pixels; a list 300 x 400 at (100, 100) whose content is 300 x 1000; one button of
// 200 x 100 at (50, 50) in the content (on screen 150..350 x 150..250).
class RepeatableButton : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Input::Get().SetBackend(&fingers);
        SceneObject& root = SceneObject::Create("UI");
        root.AddComponent<platform::Canvas>().scaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
        SceneObject& viewport = Element(root, "List", {100, 100}, {300, 400});
        list = &viewport.AddComponent<platform::ScrollingContainer>();
        SceneObject& contentObject = Element(viewport, "Content", {0, 0}, {300, 1000});
        content = contentObject.GetComponent<platform::AnchoredRect>();
        list->content = content;
        button = &MakeButton(contentObject);
        Frames(1);
    }

    static SceneObject& Element(SceneObject& parent, const char* name, Vector2 at, Vector2 size) {
        SceneObject& object = SceneObject::Create(name);
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<platform::AnchoredRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = at;
        rect.sizeDelta = size;
        object.AddComponent<platform::Image>();
        return object;
    }
    ButtonRepeatable& MakeButton(SceneObject& parent) {
        SceneObject& object = Element(parent, "Level", {50, 50}, {200, 100});
        auto& made = object.AddComponent<ButtonRepeatable>();
        listener = &object.AddComponent<Listener>();
        made.onPointerDown.Add(listener, "Note", Text("down"));
        made.onPointerUp.Add(listener, "Note", Text("up"));
        made.onPointerExit.Add(listener, "Note", Text("exit"));
        made.onBeginDrag.Add(listener, "Note", Text("begin drag"));
        made.onClick.Add(listener, "Note", Text("click"));
        return made;
    }
    static void Frames(int count) { Engine::Get().RunFrames(count); }
    static int FramesFor(float seconds) {
        return static_cast<int>(seconds / Engine::Get().Clock().FixedStep()) + 1;
    }
    // Finger 0 down at `from`, then moved to `to` in `steps` frames.
    void Slide(Vector2 from, Vector2 to, int steps) {
        fingers.TouchBegin(0, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            fingers.TouchMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
    }
    void Lift() {
        fingers.TouchEnd(0);
        Frames(1);
    }
    Notes& notes() { return listener->notes; }

    platform::ScriptedInputBackend fingers;
    platform::ScrollingContainer* list = nullptr;
    platform::AnchoredRect* content = nullptr;
    ButtonRepeatable* button = nullptr;
    Listener* listener = nullptr;
};

TEST_F(RepeatableButton, ATapPressesReleasesAndClicksWithoutALongPress) {
    EXPECT_EQ(button->container.Get(), list) << "the list above it, found at the first frame";
    fingers.TouchBegin(3, {200, 200});
    Frames(1);
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(button->PointerID(), 3);
    EXPECT_TRUE(button->lastTimer) << "inside a list the long press is timed";
    fingers.TouchEnd(3);
    Frames(1);
    EXPECT_EQ(notes(), (Notes{"down", "up", "click", "exit"})) << "a lifted finger leaves the button";
    EXPECT_FALSE(button->pressed);
}

TEST_F(RepeatableButton, APressHeldForTheDelayFiresTheBeginDragAndTheDragAfterItIsIgnored) {
    fingers.TouchBegin(0, {200, 200});
    Frames(FramesFor(0.1f) + 1);
    EXPECT_EQ(notes(), (Notes{"down", "begin drag"}));
    EXPECT_TRUE(button->timerDone);
    EXPECT_FALSE(button->lastTimer);

    const Vector2 before = content->anchoredPosition;
    for (int i = 1; i <= 5; ++i) {
        fingers.TouchMove(0, {200, 200.0f - 20.0f * static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_EQ(content->anchoredPosition, before) << "the list stays";
    EXPECT_FALSE(button->dragContainer);
    Lift();
    EXPECT_EQ(notes(), (Notes{"down", "begin drag", "exit", "up"}));
}

TEST_F(RepeatableButton, AQuickDragScrollsTheListAndTheClickAtItsEndDoesNothing) {
    // Up by 60 pixels within a few frames: the list follows the finger (past the threshold).
    Slide({200, 230}, {200, 170}, 3);
    EXPECT_TRUE(button->dragContainer);
    EXPECT_TRUE(list->IsDragging());
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, -60.0f) << "the whole movement, threshold included";
    Frames(FramesFor(0.2f));
    EXPECT_FALSE(button->timerDone) << "no long press while the list is dragged";
    // The finger lifts still over the button: no click.
    Lift();
    EXPECT_EQ(notes(), (Notes{"down", "up", "exit"}));
    EXPECT_FALSE(button->dragContainer);
    EXPECT_FALSE(list->IsDragging());

    // The list stops at its last edge: content 1000 high in a 400-high view moves up 600 at most.
    Slide({200, 480}, {200, -600}, 6);
    Lift();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, -600.0f);
}

TEST_F(RepeatableButton, ADragTheButtonClaimsMovesItAndNotTheList) {
    button->isMoveDrag = [](const platform::PointerEvent& e) { return e.position.x > e.pressPosition.x; };
    Slide({200, 200}, {240, 200}, 2);
    EXPECT_TRUE(button->buttonDrag);
    EXPECT_FALSE(button->dragContainer);
    EXPECT_EQ(content->anchoredPosition, (Vector2{0, 0}));
    Lift();
    EXPECT_EQ(notes(), (Notes{"down", "begin drag", "up", "click", "exit"}));
    EXPECT_FALSE(button->buttonDrag);
}

TEST_F(RepeatableButton, WithHoverAFingerSlidingAcrossPressesOnEntryAndReleasesOnLeaving) {
    button->hoverIsPress = true;
    button->unhoverIsRelease = true;
    button->delay = -1.0f;
    // Across the list's background, over the button and out the other side (a drag of the list).
    fingers.TouchBegin(0, {120, 120});
    Frames(1);
    fingers.TouchMove(0, {200, 200});
    Frames(1);
    EXPECT_EQ(notes(), (Notes{"down"}));
    EXPECT_TRUE(button->pressed);
    EXPECT_FALSE(button->lastTimer) << "a negative delay: no long press";
    fingers.TouchMove(0, {380, 380});
    Frames(1);
    EXPECT_EQ(notes(), (Notes{"down", "exit", "up"}));
    EXPECT_FALSE(button->pressed);
    Lift();
}

TEST_F(RepeatableButton, ANonInteractableButtonFiresNoneOfItsLists) {
    button->SetInteractable(false);
    fingers.TouchBegin(0, {200, 200});
    Frames(FramesFor(0.3f));
    Lift();
    Slide({200, 200}, {200, 150}, 3);
    Lift();
    EXPECT_TRUE(notes().empty());
    EXPECT_FALSE(button->pressed);
}

TEST_F(RepeatableButton, WithoutAListAboveItTheLongPressIsNeverTimed) {
    SceneObject& root = SceneObject::Create("Other UI");
    root.AddComponent<platform::Canvas>().scaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
    root.GetComponent<platform::Canvas>()->sortingOrder = 5;
    ButtonRepeatable& lone = MakeButton(root);
    Frames(1);
    EXPECT_EQ(lone.container.Get(), nullptr);
    fingers.TouchBegin(0, {100, 100});
    Frames(FramesFor(0.5f));
    EXPECT_FALSE(lone.lastTimer);
    Lift();
    EXPECT_EQ(notes(), (Notes{"down", "up", "click", "exit"}));
}

TEST_F(RepeatableButton, AButtonSwitchedOffMidDragEndsTheListsDragAndClicksAgainAfter) {
    Slide({200, 230}, {200, 190}, 2);
    ASSERT_TRUE(button->dragContainer && list->IsDragging());
    button->SetEnabled(false);
    EXPECT_FALSE(list->IsDragging()) << "the list was told the drag ended";
    EXPECT_FALSE(button->dragContainer || button->pressed || button->lastTimer);
    Lift();
    button->SetEnabled(true);
    notes().clear();
    fingers.TouchBegin(0, {200, 200});
    Frames(1);
    Lift();
    EXPECT_EQ(notes(), (Notes{"down", "up", "click", "exit"}));
}

TEST_F(RepeatableButton, ButtonsDestroyedByTheirListsOrMidPressLeaveTheListWorking) {
    // Its press list destroys it: no timer, and the rest of the press is skipped.
    listener->act = [this] { platform::DestroyImmediate(&button->GetSceneObject()); };
    fingers.TouchBegin(0, {200, 200});
    Frames(FramesFor(0.3f));
    Lift();

    // Destroyed between the press and the end of its long press.
    button = &MakeButton(content->GetSceneObject());
    Frames(1);
    fingers.TouchBegin(0, {200, 200});
    Frames(2);
    ASSERT_TRUE(button->lastTimer);
    platform::Destroy(&button->GetSceneObject());
    Frames(FramesFor(0.3f));
    Lift();

    // Its long press destroys it.
    button = &MakeButton(content->GetSceneObject());
    Frames(1);
    fingers.TouchBegin(0, {200, 200});
    Frames(1);
    listener->act = [this] { platform::DestroyImmediate(&button->GetSceneObject()); };
    Frames(FramesFor(0.2f));
    Lift();

    // The list it leaves behind still scrolls.
    Slide({150, 480}, {150, 380}, 4);
    Lift();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, -100.0f);
}

}  // namespace
