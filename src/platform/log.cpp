/*
 * Writes messages to a coloured stderr logger and records them in the active Capture, if there is
 * one. Captures nest through g_capture: each remembers the one outside it, and only the innermost
 * records.
 */
#include "platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform::log {
namespace {

Capture* g_capture = nullptr;

spdlog::logger& Logger() {
    // Made once, on the first message that is printed: spdlog throws if a logger name is
    // registered twice.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("gloamward");
        made->set_pattern("[%H:%M:%S.%e] [%l] %v");
        return made;
    }();
    return *logger;
}

}  // namespace

void Write(Level level, std::string_view message) {
    if (g_capture != nullptr) {
        g_capture->lines_.emplace_back(message);
        if (g_capture->silence_) return;
    }
    switch (level) {
        case Level::Info:
            // The message is an argument, not the format, so braces in it print as they are.
            Logger().info("{}", message);
            break;
        case Level::Warning:
            Logger().warn("{}", message);
            break;
        case Level::Error:
            Logger().error("{}", message);
            break;
    }
}

void Info(std::string_view message) { Write(Level::Info, message); }
void Warning(std::string_view message) { Write(Level::Warning, message); }
void Error(std::string_view message) { Write(Level::Error, message); }

Capture::Capture(bool silence) : silence_(silence), outer_(g_capture) { g_capture = this; }

// Restores the outer capture, so captures must end in the reverse order of their creation.
Capture::~Capture() { g_capture = outer_; }

bool Capture::Contains(std::string_view text) const {
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace platform::log
