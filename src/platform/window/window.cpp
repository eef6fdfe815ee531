/*
 * Opens the program's one SDL window, shows the engine's frame in it and turns SDL's events into
 * engine input. Everything SDL holds lives in WindowState, which Open fills step by step and whose
 * destructor takes it down again, also when a later step of Open fails. Poll drains the event
 * queue: sizes go to FollowSize, fullscreen keys to HandleFullscreenKey, and what is left to the
 * translator. FollowSize keeps the window, the frame, the streaming texture, the translator and
 * the camera agreeing on sizes. Present copies the frame into that texture and shows it.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <string_view>
#include <utility>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/window/sdl_input_translator.h"

namespace platform {
namespace {

// Set once SDL's video has started and cleared by ~WindowState, so an Open that fails after that
// point leaves it false again.
bool g_windowOpen = false;

// SDL's drivers that draw nowhere: with them there is no display to show a window on.
bool IsDisplaylessDriver(std::string_view driver) {
    return driver == "dummy" || driver == "offscreen" || driver == "evdev";
}

}  // namespace

// Everything SDL holds for the window. Members are destroyed in reverse order: what shows the
// frame, then the window, then SDL's video.
struct WindowState {
    // Pairs with the SDL_InitSubSystem call in Open. SDL counts starts of a subsystem, so this
    // gives back only the window's own start.
    struct Video {
        ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    };
    std::unique_ptr<Video> video;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* shown = nullptr;  // streaming texture of the frame's size: the frame's copy in the window
    // The size last asked for, recorded even when the texture could not be made. Present compares
    // it with the frame's before copying.
    int shownWidth = 0;
    int shownHeight = 0;
    std::unique_ptr<RenderTarget> frame;
    SdlInputTranslator translator;
    // Nothing sets this back to false: once a close is asked for, CloseRequested() stays true.
    bool closeRequested = false;
    // Set by the keys only, not by a direct call of SetFullscreen, and held until
    // TakeFullscreenSwitch reads it.
    bool fullscreenSwitched = false;
    // The window's size before it went fullscreen, given back when it leaves: a desktop without a
    // window manager would leave it the screen's size.
    int windowedWidth = 0;
    int windowedHeight = 0;
    // The Enter whose press switched fullscreen: its release is kept from the game too, even when
    // Alt is let go first.
    SDL_Keycode switchKeyDown = SDLK_UNKNOWN;
    bool vsync = false;

    // SDL's handles are raw pointers, so they are destroyed by hand: the texture before its
    // renderer, the renderer before its window, and video last. The null checks let a state that
    // Open filled only partly go through the same path. The flag is cleared at the end, when SDL's
    // video has been given back.
    ~WindowState() {
        frame.reset();
        if (shown != nullptr) SDL_DestroyTexture(shown);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        video.reset();
        g_windowOpen = false;
    }

    // A streaming texture of the frame's size; logs once and shows nothing when it cannot be made.
    void MakeShownTexture() {
        if (shown != nullptr) SDL_DestroyTexture(shown);
        shownWidth = frame->Width();
        shownHeight = frame->Height();
        shown = SDL_CreateTexture(renderer, RenderTarget::SdlPixelFormat(), SDL_TEXTUREACCESS_STREAMING,
                                  shownWidth, shownHeight);
        if (shown == nullptr) {
            log::Error("The window cannot show a frame of " + std::to_string(shownWidth) + " x " +
                       std::to_string(shownHeight) + " pixels: " + log::Quoted(SDL_GetError()));
        }
    }
};

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    if (g_windowOpen) {
        error = "a window is open already";
        return nullptr;
    }
    if (settings.width <= 0 || settings.height <= 0) {
        error = "a window of " + std::to_string(settings.width) + " x " + std::to_string(settings.height) +
                ": both sides must be at least one";
        return nullptr;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // Without either, no desktop is there; asking SDL would only have the display libraries
    // complain on the terminal before it says the same.
    const auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    // One variable is enough to go on. With only SDL_VIDEODRIVER=dummy set, this test passes and
    // the driver check after the start of video refuses it.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
#endif
    // The app handles its own signals; touches and the mouse stay two separate pointers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The hints have to be set by now, because SDL decides on its signal handlers while it starts
    // its events, which video brings up with it. On failure there is no state yet and nothing to
    // undo.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    g_windowOpen = true;
    // From here on each early return drops `state`, whose destructor undoes the steps taken so
    // far.
    auto state = std::make_unique<WindowState>();
    state->video = std::make_unique<WindowState::Video>();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || IsDisplaylessDriver(driver)) {
        error =
            std::string("no display: SDL's video driver is ") + log::Quoted(driver != nullptr ? driver : "");
        return nullptr;
    }
    state->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (state->window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Index -1 takes the first renderer that supports the flags. When none can wait for the
    // refresh, the second try asks for no flags at all, and a window without vsync is preferred to
    // no window.
    state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (state->renderer == nullptr) state->renderer = SDL_CreateRenderer(state->window, -1, 0);
    if (state->renderer == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(state->renderer, &info);
    // SDL's software renderer says it waits for the refresh and only imitates it, loosely: the
    // app paces itself then.
    state->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;

    int pixelsWide = 0;
    int pixelsHigh = 0;
    if (SDL_GetRendererOutputSize(state->renderer, &pixelsWide, &pixelsHigh) != 0 || pixelsWide <= 0 ||
        pixelsHigh <= 0) {
        // Without a usable drawable size the frame starts at the requested one; FollowSize
        // corrects it once SDL reports real pixels.
        pixelsWide = settings.width;
        pixelsHigh = settings.height;
    }
    state->frame = RenderTarget::CreateOffscreen(pixelsWide, pixelsHigh, error);
    if (state->frame == nullptr) return nullptr;
    state->MakeShownTexture();
    auto window = std::unique_ptr<Window>(new Window(std::move(state)));
    // The frame was just made at the drawable size, so this call matters mostly for handing the
    // translator and the camera their first sizes.
    window->FollowSize();
    return window;
}

Window::Window(std::unique_ptr<WindowState> state) : state_(std::move(state)) {}
// Defined here and not in the header, because unique_ptr needs the complete WindowState to delete
// it.
Window::~Window() = default;

RenderTarget& Window::Frame() { return *state_->frame; }
bool Window::CloseRequested() const { return state_->closeRequested; }
bool Window::PresentWaits() const { return state_->vsync; }

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(state_->window);
    // Zero comes from a failed query, and also from SDL itself, which uses 0 for an unspecified
    // rate.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int Window::Width() const {
    int width = 0;
    SDL_GetWindowSize(state_->window, &width, nullptr);
    return width;
}

int Window::Height() const {
    int height = 0;
    SDL_GetWindowSize(state_->window, nullptr, &height);
    return height;
}

std::string Window::Description() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(state_->renderer, &info);
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string(driver != nullptr ? driver : "unknown") + " video, " +
           (info.name != nullptr ? info.name : "unknown") + " renderer, " +
           (state_->vsync ? "vsync" : "no vsync");
}

// Events are handled in queue order, so a resize has already changed the translator's scales when
// a later mouse event of the same poll is translated.
void Window::Poll(std::vector<InputEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                state_->closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window.event, events);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                state_->translator.CancelFingers(events);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (HandleFullscreenKey(event.key)) state_->translator.Translate(event, events);
                break;
            case SDL_RENDER_DEVICE_RESET:
                // The renderer's textures lost their contents with its device: make ours again.
                state_->MakeShownTexture();
                break;
            default:
                state_->translator.Translate(event, events);
                break;
        }
    }
}

// Returns true when the game may have the key. With Alt+Enter, the press stores Enter in
// `switchKeyDown` and returns false; if Alt is let go first, Enter's release still matches, clears
// the field and is kept back. The next plain Enter reaches the game, press and release.
bool Window::HandleFullscreenKey(const SDL_KeyboardEvent& key) {
    WindowState& state = *state_;
    if (key.type == SDL_KEYUP) {
        if (key.keysym.sym != state.switchKeyDown && key.keysym.sym != SDLK_F11) return true;
        state.switchKeyDown = SDLK_UNKNOWN;
        return false;
    }
    if (!IsFullscreenKey(key)) return true;
    // A held key sends more presses. They are swallowed without switching, or the window would
    // flip back and forth while the key is down.
    if (key.repeat != 0) return false;
    // Stored before the switch is tried, so the release is kept from the game even when SDL
    // refuses.
    state.switchKeyDown = key.keysym.sym;
    if (SetFullscreen(!Fullscreen())) state.fullscreenSwitched = true;
    return false;
}

bool Window::SetFullscreen(bool fullscreen) {
    WindowState& state = *state_;
    if (fullscreen == Fullscreen()) return true;
    // Read before the switch, since afterwards SDL reports the fullscreen size.
    if (fullscreen) SDL_GetWindowSize(state.window, &state.windowedWidth, &state.windowedHeight);
    if (SDL_SetWindowFullscreen(state.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::Error(std::string("The window cannot ") +
                   (fullscreen ? "fill the screen: " : "leave fullscreen: ") + log::Quoted(SDL_GetError()));
        return false;
    }
    // If 1280 x 720 was saved and the window still reports 1920 x 1080 after leaving, it is set
    // back to 1280 x 720. Zero sizes mean that none was saved.
    if (!fullscreen && state.windowedWidth > 0 && state.windowedHeight > 0 &&
        (Width() != state.windowedWidth || Height() != state.windowedHeight)) {
        SDL_SetWindowSize(state.window, state.windowedWidth, state.windowedHeight);
    }
    // Done here without waiting for SDL's size event, so the frame has its new size when the
    // caller goes on. The event that arrives later finds equal sizes and resizes nothing.
    FollowSize();
    return true;
}

bool Window::Fullscreen() const {
    // The flag is made of two bits, one of them shared with SDL's plain fullscreen, so both must
    // be set; a test for non-zero would also accept the plain kind.
    return (SDL_GetWindowFlags(state_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool Window::TakeFullscreenSwitch() { return std::exchange(state_->fullscreenSwitched, false); }

void Window::HandleWindowEvent(uint8_t event, std::vector<InputEvent>& events) {
    switch (event) {
        // SDL sends this for size changes made by the program as well as by the user, unlike
        // SDL_WINDOWEVENT_RESIZED.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            FollowSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            state_->translator.CancelFingers(events);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            state_->closeRequested = true;
            break;
        default:
            break;
    }
}

void Window::FollowSize() {
    WindowState& state = *state_;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(state.window, &width, &height);
    int pixelsWide = 0;
    int pixelsHigh = 0;
    if (SDL_GetRendererOutputSize(state.renderer, &pixelsWide, &pixelsHigh) != 0) return;
    if (width <= 0 || height <= 0 || pixelsWide <= 0 || pixelsHigh <= 0) return;  // minimised
    // The texture is remade only after a real change of pixels. A display of scale 2 gives a 1280
    // x 720 window a frame of 2560 x 1440.
    if (pixelsWide != state.frame->Width() || pixelsHigh != state.frame->Height()) {
        std::string error;
        if (state.frame->Resize(pixelsWide, pixelsHigh, error)) {
            state.MakeShownTexture();
        } else {
            log::Error("The frame keeps its size: " + error);
        }
    }
    // Uses the frame's own size, not the drawable one: after a failed Resize the two differ, and
    // input and cameras must match what is drawn into.
    state.translator.SetSizes(width, height, state.frame->Width(), state.frame->Height());
    Camera::SetScreenSize(state.frame->Width(), state.frame->Height());
}

void Window::Present() {
    WindowState& state = *state_;
    // The copy is skipped while the shown texture does not match the frame (it could not be made).
    if (state.shown != nullptr && state.shownWidth == state.frame->Width() &&
        state.shownHeight == state.frame->Height()) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(state.shown, nullptr, &pixels, &pitch) == 0) {
            // SDL chooses the pitch, the bytes from one row to the next, which can be more than a
            // row of pixels needs; hence it is passed along.
            state.frame->ReadPixels(pixels, pitch);
            SDL_UnlockTexture(state.shown);
        }
    }
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    // Null rectangles stretch the whole texture over the whole window, so a frame that kept an
    // older size still fills it. With no texture the window stays black from the clear.
    if (state.shown != nullptr) SDL_RenderCopy(state.renderer, state.shown, nullptr, nullptr);
    SDL_RenderPresent(state.renderer);
}

}  // namespace platform
