#pragma once
// The game's window on a test display, as the window tests find it from outside: by its title,
// once it is shown.

#include <chrono>
#include <string>
#include <thread>

#include "run_gloamward.h"
#include "xvfb_display.h"

namespace gloamward::app {

// The window's X id; 0 when the run ended or a minute passed before it was shown.
inline unsigned long FindGameWindow(const test::XvfbDisplay& display, RunningGloamward& run) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!run.Ended() && std::chrono::steady_clock::now() < deadline) {
        const test::CommandResult found =
            test::RunOnDisplay(display, {"xdotool", "search", "--onlyvisible", "--name", "^Gloamward$"});
        if (found.exitCode == 0 && !found.out.empty()) return std::stoul(found.out);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

}  // namespace gloamward::app
