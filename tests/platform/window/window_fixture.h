#pragma once
// A real window on a private X display: Xvfb is started once for the test program, and every
// test opens its own small window on it, in a fresh world. Events are pushed into SDL's queue as
// the system would deliver them and read back through the window's Poll.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/window/window.h"
#include "world_test.h"
#include "xvfb_display.h"

namespace test {

class WindowTest : public WithSuiteDisplay<WorldTest> {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        ASSERT_TRUE(display_->Started()) << display_->Error();
        title_ = std::string("gloamward window test ") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string error;
        window_ = platform::Window::Open({title_, kWidth, kHeight}, error);
        ASSERT_NE(window_, nullptr) << error;
        events_.reserve(256);
        Drain();
    }
    void TearDown() override { window_.reset(); }

    // Reads what the system has to say about a new window (shown, exposed, ...) and forgets it.
    void Drain() {
        for (int i = 0; i < 5; ++i) {
            SDL_Delay(10);
            events_.clear();
            window_->Poll(events_);
        }
        events_.clear();
    }

    // What the window makes of `pushed`, delivered through SDL's queue.
    std::vector<platform::InputEvent> Deliver(const std::vector<SDL_Event>& pushed) {
        for (SDL_Event event : pushed)
            EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        events_.clear();
        window_->Poll(events_);
        return events_;
    }

    static XvfbDisplay& Display() { return *display_; }

    std::string title_;
    std::unique_ptr<platform::Window> window_;
    std::vector<platform::InputEvent> events_;
};

// SDL events as the system makes them.
inline SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

inline SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

inline SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    return event;
}

}  // namespace test

namespace platform {

// For readable expectations.
inline bool operator==(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.code == b.code && a.position == b.position;
}

inline void PrintTo(const InputEvent& event, std::ostream* out) {
    *out << "{kind " << static_cast<int>(event.kind) << ", code " << event.code << ", at " << event.position.x
         << "," << event.position.y << "}";
}

}  // namespace platform
