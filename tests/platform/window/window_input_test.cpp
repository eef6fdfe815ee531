// The window's input: SDL's events as the engine's input events, read through a real window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/window/sdl_input_translator.h"
#include "window_fixture.h"

namespace {

using platform::InputEvent;
using platform::KeyCode;
using Kind = platform::InputEvent::Kind;
using namespace test;

// The position defaults to the origin, which suits the finger tests that check only the numbers
// given out.
InputEvent Event(Kind kind, int32_t code, float x = 0, float y = 0) { return InputEvent{kind, code, {x, y}}; }
// Key events carry the KeyCode's number in `code` and no position.
InputEvent KeyEvent(Kind kind, KeyCode key) { return InputEvent{kind, static_cast<int32_t>(key), {}}; }

using WindowInput = WindowTest;

TEST_F(WindowInput, MouseTouchAndKeysBecomeInputEventsAndWhatIsNotInputIsDropped) {
    // Stands for a real touch device; it only has to differ from SDL_MOUSE_TOUCHID, which marks
    // touches that SDL makes from the mouse.
    constexpr SDL_TouchID kScreen = 7;
    // All cases go through the same window, so a case must lift the fingers it puts down, or the
    // next touch would get another number than 0.
    const struct {
        const char* what;
        std::vector<SDL_Event> pushed;
        // Dropped events show as missing here: the mouse case pushes five and expects four, the
        // key case pushes eleven and expects eight. SDL numbers the middle button 2 and the right
        // one 3, while the engine has right as 1 and middle as 2. Touches scale by the 320 by 180
        // window, so (0.5, 0.25) becomes (160, 45).
        std::vector<InputEvent> expected;
    } cases[] = {
        {"the mouse's buttons are 0 left, 1 right, 2 middle; others are dropped",
         {MouseMotion(10, 20), MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 21),
          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 22),
          MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 13, 23),
          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 14, 24)},
         {Event(Kind::MouseMoved, 0, 10, 20), Event(Kind::MouseDown, 0, 11, 21),
          Event(Kind::MouseDown, 1, 12, 22), Event(Kind::MouseUp, 2, 13, 23)}},
        {"a mouse made up from a touch is dropped",
         {MouseMotion(5, 5, SDL_TOUCH_MOUSEID),
          MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID),
          MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID)},
         {}},
        {"a touch made up from the mouse is dropped",
         {Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
          Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)},
         {}},
        {"touch positions are the window's share times the frame's pixels",
         {Finger(SDL_FINGERDOWN, kScreen, 1, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, kScreen, 1, 0.75f, 0.5f),
          Finger(SDL_FINGERUP, kScreen, 1, 1.0f, 1.0f)},
         {Event(Kind::TouchBegan, 0, 160, 45), Event(Kind::TouchMoved, 0, 240, 90),
          Event(Kind::TouchEnded, 0, 320, 180)}},
        {"keys by their codes; the back key is Back; repeats and keys without a code are dropped",
         {Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_AC_BACK),
          Key(SDL_KEYDOWN, SDLK_AC_BACK, 1), Key(SDL_KEYDOWN, SDLK_a), Key(SDL_KEYDOWN, SDLK_7),
          Key(SDL_KEYDOWN, SDLK_F5), Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYDOWN, SDLK_PAGEDOWN),
          Key(SDL_KEYDOWN, SDLK_CAPSLOCK), Key(SDL_KEYUP, SDLK_VOLUMEUP)},
         {KeyEvent(Kind::KeyDown, KeyCode::Escape), KeyEvent(Kind::KeyUp, KeyCode::Escape),
          KeyEvent(Kind::KeyDown, KeyCode::Back), KeyEvent(Kind::KeyDown, KeyCode::A),
          KeyEvent(Kind::KeyDown, KeyCode::Digit7), KeyEvent(Kind::KeyDown, KeyCode::F5),
          KeyEvent(Kind::KeyDown, KeyCode::Return), KeyEvent(Kind::KeyDown, KeyCode::PageDown)}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // All of a case's events are queued first and read by a single Poll, so their order is
        // checked too.
        EXPECT_EQ(Deliver(test.pushed), test.expected);
    }
}

// Devices hand out large ids, new ones for every touch; the input state sees the lowest numbers
// free, the same for as long as a finger is down.
TEST_F(WindowInput, LargeFingerIdsBecomeTheLowestFreeSmallNumbers) {
    constexpr SDL_TouchID kScreen = 3;
    constexpr SDL_TouchID kPad = 4;
    // Both ids are above 2^32 and would not fit the 32-bit `code` of an input event, so they can't
    // be passed on as they are.
    constexpr SDL_FingerID kFirst = 987654321012LL;
    constexpr SDL_FingerID kSecond = 5000000000LL;
    // A finger is known by its device and its id together, so these three get the numbers 0, 1 and
    // 2.
    EXPECT_EQ(
        Deliver({Finger(SDL_FINGERDOWN, kScreen, kFirst, 0, 0),
                 Finger(SDL_FINGERDOWN, kScreen, kSecond, 0, 0), Finger(SDL_FINGERDOWN, kPad, kFirst, 0, 0)}),
        (std::vector<InputEvent>{Event(Kind::TouchBegan, 0), Event(Kind::TouchBegan, 1),
                                 Event(Kind::TouchBegan, 2)}))
        << "the same id on another device is another finger";
    // Lifting the first finger frees 0, which finger 42 takes at once. The second finger keeps 1
    // throughout, and its move to the middle of the window comes out as (160, 90).
    EXPECT_EQ(Deliver({Finger(SDL_FINGERUP, kScreen, kFirst, 0, 0), Finger(SDL_FINGERDOWN, kScreen, 42, 0, 0),
                       Finger(SDL_FINGERMOTION, kScreen, kSecond, 0.5f, 0.5f)}),
              (std::vector<InputEvent>{Event(Kind::TouchEnded, 0), Event(Kind::TouchBegan, 0),
                                       Event(Kind::TouchMoved, 1, 160, 90)}))
        << "a new finger takes the number the lifted one gave back";
    // Id 77 has no number, so neither its move nor its lift may produce an event or free a number
    // in use.
    EXPECT_EQ(Deliver({Finger(SDL_FINGERMOTION, kScreen, 77, 0, 0), Finger(SDL_FINGERUP, kScreen, 77, 0, 0)}),
              std::vector<InputEvent>{})
        << "a finger that never went down here is ignored";

    // Past the capacity a finger is ignored until one goes up.
    std::vector<SDL_Event> many;
    // Three fingers are still down from above: 42 and kSecond on the screen and kFirst on the pad.
    // Of the kCapacity new ones, the last three therefore find no number free.
    for (int finger = 0; finger < platform::FingerIds::kCapacity; ++finger)
        many.push_back(Finger(SDL_FINGERDOWN, kPad, 100 + finger, 0, 0));
    const std::vector<InputEvent> crowded = Deliver(many);
    // An assertion that stops the test, since back() below must not be called on an empty vector.
    ASSERT_EQ(crowded.size(), static_cast<size_t>(platform::FingerIds::kCapacity - 3));
    // The accepted fingers take the numbers from 3 up, so the last one gets the highest number
    // there is.
    EXPECT_EQ(crowded.back().code, platform::FingerIds::kCapacity - 1);
}

TEST_F(WindowInput, EscapeAndTheBackKeyPressTheCancelButton) {
    platform::Input& input = platform::Input::Get();
    // From here on the frames, not the test, read the window's events, so each event has to be
    // pushed before the RunFrame that should see it.
    input.SetBackend(window_.get());
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        SDL_Event down = Key(SDL_KEYDOWN, key);
        SDL_PushEvent(&down);
        platform::Engine::Get().RunFrame();
        EXPECT_TRUE(input.ButtonWentDown(platform::Input::kCancelButton));
        SDL_Event up = Key(SDL_KEYUP, key);
        SDL_PushEvent(&up);
        // The release gets its own frame. It also leaves the button up, so the second key's press
        // counts as a new one.
        platform::Engine::Get().RunFrame();
        EXPECT_TRUE(input.ButtonWentUp(platform::Input::kCancelButton));
    }
    // Input outlives this test, but TearDown destroys the window; left in place, the backend
    // pointer would dangle.
    input.SetBackend(nullptr);
}

// On a high-density display the frame has more pixels than the window has coordinates; every
// position comes out in the frame's pixels.
TEST(SdlInputTranslator, PositionsAreInTheFramesPixelsWhenTheyOutnumberTheWindowsCoordinates) {
    platform::SdlInputTranslator translator;
    // The window is 640 by 360 and the frame 1280 by 1080, so x doubles and y triples. The
    // differing factors would expose swapped axes or a single shared scale.
    translator.SetSizes(640, 360, 1280, 1080);
    std::vector<InputEvent> events;
    for (const SDL_Event& event :
         {MouseMotion(100, 50), MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360),
          Finger(SDL_FINGERDOWN, 1, 99, 0.25f, 0.5f)})
        translator.Translate(event, events);
    // Translate appends, so all three events are still here. The mouse goes from (100, 50) to
    // (200, 150); the finger's share is multiplied by the frame's size directly, 0.25 * 1280 = 320
    // and 0.5 * 1080 = 540.
    EXPECT_EQ(events, (std::vector<InputEvent>{Event(Kind::MouseMoved, 0, 200, 150),
                                               Event(Kind::MouseDown, 0, 1280, 1080),
                                               Event(Kind::TouchBegan, 0, 320, 540)}));
}

TEST(SdlInputTranslator, LostTouchesAreCancelledWhereTheyLastWere) {
    platform::SdlInputTranslator translator;
    // Equal sizes leave the mouse scale at 1 and make a touch share a percentage: 0.125 becomes
    // 12.5. The shares used are exact in binary, so no rounding disturbs the comparison.
    translator.SetSizes(100, 100, 100, 100);
    std::vector<InputEvent> events;
    translator.Translate(Finger(SDL_FINGERDOWN, 1, 10, 0.125f, 0.125f), events);
    translator.Translate(Finger(SDL_FINGERDOWN, 1, 11, 0.25f, 0.25f), events);
    // Only the second finger moves, which tells the last position (25, 50) apart from the one
    // where it went down, (25, 25).
    translator.Translate(Finger(SDL_FINGERMOTION, 1, 11, 0.25f, 0.5f), events);
    // Drops the two began events and the move, so that only what CancelFingers adds is compared.
    events.clear();
    // No SDL event gives the positions here; the translator has to remember them for each finger
    // that is down.
    translator.CancelFingers(events);
    EXPECT_EQ(events, (std::vector<InputEvent>{Event(Kind::TouchCancelled, 0, 12.5f, 12.5f),
                                               Event(Kind::TouchCancelled, 1, 25, 50)}));
    events.clear();
    // A late lift of a cancelled finger gives no event, and the next finger down gets 0 again
    // because cancelling freed both numbers.
    translator.Translate(Finger(SDL_FINGERUP, 1, 11, 0.25f, 0.5f), events);
    translator.Translate(Finger(SDL_FINGERDOWN, 1, 12, 0, 0), events);
    EXPECT_EQ(events, (std::vector<InputEvent>{Event(Kind::TouchBegan, 0)})) << "cancelled fingers are gone";
}

}  // namespace
