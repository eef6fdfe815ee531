/*
 * Picks one target when constructed and hides the choice from the frame loop: window_ is tried
 * first unless the run is headless, and offscreen_ is made only when there is no window. Drawing
 * goes through Frame(), then EndFrame() closes it, and MinimumFrameTime() gives the loop its
 * pacing. Both pointers stay null if neither target could be made, so callers must check Frame().
 */
#include "presentation.h"

#include <string>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "product.h"

namespace gloamward::app {
namespace {

constexpr double kRate = 60.0;  // Hz, where nothing else sets the pace
// Of the display's period: a present that waits for the refresh never meets it.
constexpr double kWaitingPresentFloor = 0.75;

}  // namespace

Presentation::Presentation(const CommandLine& options) {
    const WindowSize size = options.windowSize;
    // Holds the reason for the headless log lines: the switch itself, or what a failed Open left
    // here. A failed window is not fatal.
    std::string why = "--headless";
    if (!options.headless) {
        why.clear();
        window_ = platform::Window::Open({std::string(kProductName), size.width, size.height}, why);
    }
    if (window_ != nullptr) {
        const platform::RenderTarget& frame = window_->Frame();
        const std::string pixels =
            frame.Width() == window_->Width() && frame.Height() == window_->Height()
                ? std::string()
                : fmt::format(", drawn at {} x {} pixels", frame.Width(), frame.Height());
        platform::log::Info(fmt::format("Showing the game in a window of {} x {}{} ({})", window_->Width(),
                                        window_->Height(), pixels, window_->Description()));
        return;
    }
    std::string error;
    offscreen_ = platform::RenderTarget::CreateOffscreen(size.width, size.height, error);
    if (offscreen_ == nullptr) {
        platform::log::Warning(fmt::format("Running headless ({}); nothing is drawn: {}", why, error));
        return;
    }
    platform::Camera::SetScreenSize(size.width, size.height);
    platform::log::Info(
        fmt::format("Running headless ({}), drawing off-screen at {} x {}", why, size.width, size.height));
}

Presentation::~Presentation() {
    platform::Input& input = platform::Input::Get();
    // Runs before window_ is destroyed, so the input state never keeps a dangling pointer; a
    // backend that someone else installed is left in place.
    if (window_ != nullptr && input.Backend() == window_.get()) input.SetBackend(nullptr);
}

platform::RenderTarget* Presentation::Frame() const {
    return window_ != nullptr ? &window_->Frame() : offscreen_.get();
}

void Presentation::EndFrame() {
    if (platform::RenderTarget* frame = Frame()) frame->EndFrame();
    if (window_ != nullptr) window_->Present();
}

std::chrono::duration<double> Presentation::MinimumFrameTime(bool openEnded) const {
    using Seconds = std::chrono::duration<double>;
    if (window_ == nullptr) return Seconds(openEnded ? 1.0 / kRate : 0.0);
    if (!window_->PresentWaits()) return Seconds(1.0 / kRate);
    const int rate = window_->RefreshRate();
    // At 60 Hz this is 0.75 / 60 = 12.5 ms, under the 16.7 ms period. A rate of zero or less falls
    // back to kRate, which also avoids dividing by zero.
    return Seconds(kWaitingPresentFloor / (rate > 0 ? rate : kRate));
}

}  // namespace gloamward::app
