/*
 * Drives the input state one engine frame at a time and checks what game code would read in each
 * frame. A test queues raw touch, mouse and key events on a scripted backend, runs a frame so that
 * Input takes them in, then queries Input. Touches and mouse buttons show at most one press or
 * release step per frame, so an event that comes too early waits for the next frame, while keys
 * may go down and up within one. The closing test needs no frames and checks the table of key
 * names.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "world_test.h"

using platform::Engine;
using platform::Input;
using platform::KeyCode;
using platform::TouchPhase;
using platform::Vector2;

namespace {

// Input is reached through a global accessor, whereas the backend is a new member for each test,
// so it has to be attached again in every SetUp.
class InputFrames : public test::WorldTest {
  protected:
    void SetUp() override { input().SetBackend(&backend); }

    static Input& input() { return Input::Get(); }
    static void Frame() { Engine::Get().RunFrame(); }
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. Call it
    // again after each Frame() instead of keeping the reference.
    static const platform::Touch& Only() {
        EXPECT_EQ(input().Touches().size(), 1u);
        return input().Touches().front();
    }

    platform::ScriptedInputBackend backend;
};

TEST_F(InputFrames, ATouchGoesThroughItsPhasesOneFrameEachAndLeavesAfterEnding) {
    backend.TouchBegin(3, {10, 20});
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().fingerId, 3);
    EXPECT_EQ(Only().position, (Vector2{10, 20}));

    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);

    backend.TouchMove(3, {15, 20});
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    EXPECT_EQ(Only().position, (Vector2{15, 20}));

    backend.TouchMove(3, {15, 20});  // reported, but not moved
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);

    // The end event carries no position, so the touch keeps the last one it was given, {15, 20}.
    // It stays listed for this one frame so that readers can see the Ended phase.
    backend.TouchEnd(3);
    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().position, (Vector2{15, 20})) << "lifted where it last was";

    Frame();
    EXPECT_TRUE(input().Touches().empty());
}

// Holding back works per finger: the end of 0 and the cancel of 1 wait a frame, yet the begin of
// 2, queued after both, still arrives in the first frame.
TEST_F(InputFrames, AQuickTapIsAPressInOneFrameAndAReleaseInTheNextWithoutHoldingBackOtherFingers) {
    backend.TouchBegin(0, {1, 1});
    backend.TouchEnd(0);
    backend.TouchBegin(1, {2, 2});
    backend.TouchCancel(1);  // held back too, after its own begin
    backend.TouchBegin(2, {3, 3});
    Frame();
    ASSERT_EQ(input().Touches().size(), 3u);
    for (const auto& t : input().Touches())
        EXPECT_EQ(t.phase, TouchPhase::Began) << t.fingerId;

    Frame();
    EXPECT_EQ(input().FindTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(input().FindTouch(1)->phase, TouchPhase::Cancelled);
    EXPECT_EQ(input().FindTouch(2)->phase, TouchPhase::Stationary);

    Frame();
    ASSERT_EQ(input().Touches().size(), 1u);
    EXPECT_EQ(input().Touches().front().fingerId, 2);
}

TEST_F(InputFrames, TouchesKeepTheOrderInWhichFingersWentDown) {
    backend.TouchBegin(5, {});
    backend.TouchBegin(1, {});
    Frame();
    // Finger 5 has ended but is listed for one more frame and keeps its place, so the new finger 0
    // comes last. The order 5, 1, 0 shows that the list is not sorted by id.
    backend.TouchEnd(5);
    backend.TouchBegin(0, {});
    Frame();
    ASSERT_EQ(input().Touches().size(), 3u);
    EXPECT_EQ(input().Touches()[0].fingerId, 5);
    EXPECT_EQ(input().Touches()[1].fingerId, 1);
    EXPECT_EQ(input().Touches()[2].fingerId, 0);
}

// The release waits for the second frame, and the move queued behind it must not overtake it. The
// press is therefore read at {100, 50}, where it happened, and the release frame ends at {120,
// 60}.
TEST_F(InputFrames, MouseButtonsGoDownAndUpInSeparateFramesAndTrackThePosition) {
    backend.MouseDown(0, {100, 50});
    backend.MouseUp(0);
    backend.MouseMove({120, 60});  // after a held-back mouse event: waits with it
    Frame();
    EXPECT_TRUE(input().MouseWentDown(0));
    EXPECT_TRUE(input().MouseHeld(0));
    EXPECT_FALSE(input().MouseWentUp(0));
    EXPECT_EQ(input().MousePosition(), (Vector2{100, 50}));

    Frame();
    EXPECT_FALSE(input().MouseWentDown(0));
    EXPECT_TRUE(input().MouseWentUp(0));
    EXPECT_FALSE(input().MouseHeld(0));
    EXPECT_EQ(input().MousePosition(), (Vector2{120, 60}));

    Frame();
    EXPECT_FALSE(input().MouseWentUp(0));
    EXPECT_FALSE(input().MouseHeld(5)) << "an untracked button is never down";
}

TEST_F(InputFrames, KeysByCodeAndNameAndTheCancelButton) {
    backend.KeyPress(KeyCode::Escape);
    backend.KeyDown(KeyCode::A);
    Frame();
    // Unlike a mouse click, a key press is not spread over two frames: both edges show in the same
    // frame and the key is already no longer held.
    EXPECT_TRUE(input().KeyWentDown(KeyCode::Escape));
    EXPECT_TRUE(input().KeyWentUp(KeyCode::Escape));
    EXPECT_FALSE(input().KeyHeld(KeyCode::Escape));
    EXPECT_TRUE(input().KeyWentDown("escape"));
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
    EXPECT_TRUE(input().ButtonWentDown("Cancel"));
    EXPECT_TRUE(input().KeyHeld("a"));

    backend.KeyDown(KeyCode::A);  // auto-repeat of a held key
    Frame();
    EXPECT_FALSE(input().KeyWentDown(KeyCode::A));
    EXPECT_TRUE(input().KeyHeld(KeyCode::A));
    EXPECT_FALSE(input().ButtonWentDown("Cancel"));

    backend.KeyDown(KeyCode::Back);
    Frame();
    EXPECT_TRUE(input().ButtonWentDown("Cancel")) << "the back key presses Cancel too";
    EXPECT_TRUE(input().ButtonHeld("Cancel"));
    backend.KeyUp(KeyCode::Back);
    Frame();
    EXPECT_TRUE(input().ButtonWentUp("Cancel"));
}

// Escape really is pressed in this frame, so the false results come from the names and not from a
// lack of input.
TEST_F(InputFrames, UnknownNamesNeverReadAsPressed) {
    platform::log::Capture capture;
    backend.KeyPress(KeyCode::Escape);
    Frame();
    EXPECT_FALSE(input().KeyWentDown("esc"));
    EXPECT_FALSE(input().ButtonWentDown("Submit"));
    EXPECT_LE(capture.Lines().size(), 1u) << "reported once at most, not every frame";
}

TEST_F(InputFrames, ConsumingTheFrameHidesItsPressesButKeepsHeldState) {
    backend.KeyDown(KeyCode::Escape);
    backend.MouseDown(1, {5, 5});
    Frame();
    // Only the down edges are hidden, including Cancel, which Escape triggers. The held state
    // survives because the key and button are still physically down.
    input().ConsumeFrame();
    EXPECT_FALSE(input().ButtonWentDown("Cancel"));
    EXPECT_FALSE(input().MouseWentDown(1));
    EXPECT_TRUE(input().KeyHeld(KeyCode::Escape));
    EXPECT_TRUE(input().MouseHeld(1));
}

TEST_F(InputFrames, ResetForgetsEverythingAndDetachesTheBackend) {
    backend.TouchBegin(0, {1, 1});
    backend.TouchEnd(0);  // held back
    backend.KeyDown(KeyCode::Space);
    Frame();
    Engine::Get().Reset();
    EXPECT_EQ(input().Backend(), nullptr);
    EXPECT_TRUE(input().Touches().empty());
    EXPECT_FALSE(input().KeyHeld(KeyCode::Space));
    // The end of finger 0 was still waiting when Reset ran; this is the frame in which it would
    // have been delivered.
    Frame();
    EXPECT_TRUE(input().Touches().empty()) << "held-back events are gone too";
}

TEST(KeyNames, EveryNamedKeyRoundTrips) {
    for (int32_t code = 0; code < platform::kKeyCodeLimit; ++code) {
        const auto key = static_cast<KeyCode>(code);
        const std::string_view name = platform::KeyName(key);
        // Codes without a name give an empty string and are skipped. The round trip also rules out
        // two codes sharing a name, since the lookup can return only one of them.
        if (!name.empty()) {
            EXPECT_EQ(platform::KeyFromName(name), key) << name;
        }
    }
    EXPECT_EQ(platform::KeyFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(platform::KeyFromName("z"), KeyCode::Z);
    EXPECT_EQ(platform::KeyFromName("Escape"), KeyCode::None) << "names are lower case";
}

}  // namespace
