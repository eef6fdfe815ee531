#pragma once
// Where a run's frames go, chosen once at start-up: a window when a display is there and
// --headless is not given, otherwise an off-screen frame (without starting SDL's video at all).
// Both are --window-size big and drawn by the same renderer; the log says once which it is.

#include <chrono>
#include <memory>

#include "command_line.h"
#include "platform/input/input_backend.h"
#include "platform/render/render_target.h"
#include "platform/window/window.h"

namespace gloamward::app {

class Presentation {
  public:
    // Opens the window or makes the off-screen frame, and sets the cameras' screen size to it.
    explicit Presentation(const CommandLine& options);
    // Detaches the window from the input state first, if it is still attached.
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    bool Headless() const { return window_ == nullptr; }
    // What the renderer draws into; nullptr when not even an off-screen frame could be made
    // (logged; nothing is drawn).
    platform::RenderTarget* Frame() const;
    // The window's events; nullptr headless.
    platform::InputBackend* InputBackend() const { return window_.get(); }
    // The window; nullptr headless.
    platform::Window* GameWindow() const { return window_.get(); }

    // After each frame: ends its drawing, and shows it in the window.
    void EndFrame();
    // The window's close button was pressed (or the system asked the program to quit).
    bool CloseRequested() const { return window_ != nullptr && window_->CloseRequested(); }

    // How long a frame lasts at least, so that the loop waits out the rest instead of spinning.
    // In a window whose present waits for the display's refresh, the display sets the pace and
    // this is only a floor below its period (reached by a present that says it waits and does
    // not); in a window without that, 60 Hz. Headless, 60 Hz for a run without a frame budget,
    // and no wait for one with a budget.
    std::chrono::duration<double> MinimumFrameTime(bool openEnded) const;

  private:
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::RenderTarget> offscreen_;
};

}  // namespace gloamward::app
