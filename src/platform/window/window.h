#pragma once
// `Window`: the game shown in a window of the desktop (SDL2), and the input backend of that window.
//
// Drawing is the same as headless: the renderer draws into the window's frame, an off-screen
// RenderTarget, and Present() shows that frame in the window once per frame, through the window's
// own SDL renderer (accelerated where there is one, waiting for the display's refresh when it
// can). Nothing else of the engine sees SDL.
//
// Sizes. The window is opened at a size in the desktop's coordinates; its frame is the drawable
// size in pixels, which is larger on a high-density display (the window asks for it). The frame's
// pixels are the unit of everything on screen: cameras' screen size (the frame's size, set again
// whenever it changes), the UI's rectangles and every input position (sdl_input_translator.h).
// When the window is resized the frame follows at once, in the same poll.
//
// Events. Poll() (Input calls it at frame step 1, once per frame) drains SDL's event queue:
// input events become InputEvents, a resize resizes the frame, and a close request (the close
// button, or SDL_QUIT) is noted for the app's loop to read in CloseRequested(). Nothing reads
// SDL's queue between polls, so a window whose Poll nobody calls cannot be closed. F11 and
// Alt+Enter switch between fullscreen and a window there and never reach the game; the switch is
// noted for the app to keep (TakeFullscreenSwitch).
//
// One window at a time: SDL has one event queue, and the window drains all of it. A frame with
// nothing new allocates nothing in Poll() and Present().

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/render/render_target.h"

struct SDL_KeyboardEvent;

namespace platform {

struct WindowState;

struct WindowSettings {
    std::string title;  // the program's name, as the desktop shows it
    int width = 1280;   // desktop coordinates
    int height = 720;
};

class Window final : public InputBackend {
  public:
    // Starts SDL's video on a real display and opens the window; nullptr with a one-line `error`
    // when there is no display (no video driver works, or only SDL's dummy or off-screen one),
    // a window is open already, or the window cannot be made.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // What the renderer draws into; the same object for the window's whole life, resized with it.
    RenderTarget& Frame();

    // Frame step 1 (see the top).
    void Poll(std::vector<InputEvent>& events) override;
    // Shows the frame as drawn so far. Waits for the display's refresh when PresentWaits().
    void Present();

    // Desktop fullscreen (the whole screen, at the desktop's own resolution) or a window; the frame,
    // the cameras and the input follow the new size at once. False, logged, when refused.
    bool SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    // Whether F11 or Alt+Enter switched fullscreen since the last call.
    bool TakeFullscreenSwitch();

    // The close button was pressed, or the system asked the program to quit.
    bool CloseRequested() const;

    // Whether Present() waits for the display's refresh (vsync); the app paces itself otherwise.
    bool PresentWaits() const;
    // The display's refresh rate in Hz, or 0 when it does not say.
    int RefreshRate() const;
    // The window's size in desktop coordinates.
    int Width() const;
    int Height() const;
    // The video driver and renderer, for the log: "x11 video, opengl renderer, vsync".
    std::string Description() const;

  private:
    explicit Window(std::unique_ptr<WindowState> state);
    void HandleWindowEvent(uint8_t event, std::vector<InputEvent>& events);
    // False when `key` is the fullscreen switch (or its release), which the game never sees.
    bool HandleFullscreenKey(const SDL_KeyboardEvent& key);
    // Makes the frame and what shows it follow the window's current size.
    void FollowSize();

    std::unique_ptr<WindowState> state_;
};

}  // namespace platform
