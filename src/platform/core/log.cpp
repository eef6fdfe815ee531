/*
 * Turns each message into a single line and sends it to two sinks: one appends it to a Capture,
 * the other prints it to stderr. Write escapes the text first, then passes it to a logger built on
 * first use. Both sinks read g_capture, the head of a chain of open Captures linked through
 * outer_: the constructor pushes, the destructor pops, so Captures must close in reverse order of
 * opening.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace platform::log {
namespace {

Capture* g_capture = nullptr;

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, test below
// 0x20 and get escaped.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

void AppendEscaped(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    // Unsigned, so both nibbles index kHex within 0 to 15: 0x1b gives 1 and b, written \x1b.
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

// The message with its control characters escaped; most messages have none and pass as they are.
std::string_view OneLine(std::string_view message, std::string& storage) {
    bool clean = true;
    for (char c : message) clean = clean && !IsControl(c);
    if (clean) return message;
    storage.clear();
    for (char c : message) {
        if (IsControl(c))
            AppendEscaped(storage, c);
        else
            storage += c;
    }
    return storage;
}

}  // namespace

// The capture sink: every line goes to the innermost open Capture, as its bare message.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        if (g_capture != nullptr)
            g_capture->lines_.emplace_back(message.payload.data(), message.payload.size());
    }
    void flush_() override {}
};

// The console, quiet while a silencing Capture is open.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    ConsoleSink() : console_(std::make_shared<spdlog::sinks::stderr_color_sink_mt>()) {
        console_->set_pattern("[%H:%M:%S.%e] [%l] %v");
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        // Only the innermost Capture's flag counts: a non-silencing one opened inside a silencing
        // one lets lines print again.
        if (g_capture != nullptr && g_capture->silence_) return;
        console_->log(message);
    }
    void flush_() override { console_->flush(); }

  private:
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console_;
};

namespace {

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = std::make_shared<spdlog::logger>(
            "gloamward",
            spdlog::sinks_init_list{std::make_shared<CaptureSink>(), std::make_shared<ConsoleSink>()});
        made->set_level(spdlog::level::info);
        made->flush_on(spdlog::level::warn);
        return made;
    }();
    return *logger;
}

}  // namespace

void Write(Level level, std::string_view raw) {
    // Declared here because message may be a view into it and must stay valid through the logger
    // call.
    std::string storage;
    const std::string_view message = OneLine(raw, storage);
    switch (level) {
        case Level::Info:
            // The message goes in as an argument, so braces in it are not parsed as a format
            // string.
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

std::string Quoted(std::string_view text, size_t limit) {
    bool cut = false;
    if (text.size() > limit) {
        // The limit counts bytes before escaping. With limit 4, "abcé" is 5 bytes and text[4] is
        // the second byte of é, so end drops to 3 and the result is 'abc'...
        size_t end = limit;
        // Back up to the start of a UTF-8 sequence, so no character is cut in half.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
            --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string out = "'";
    for (char c : text) {
        if (IsControl(c))
            AppendEscaped(out, c);
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    out += cut ? "'..." : "'";
    return out;
}

void Info(std::string_view message) { Write(Level::Info, message); }
void Warning(std::string_view message) { Write(Level::Warning, message); }
void Error(std::string_view message) { Write(Level::Error, message); }

Capture::Capture(bool silence) : silence_(silence), outer_(g_capture) { g_capture = this; }

Capture::~Capture() { g_capture = outer_; }

bool Capture::Contains(std::string_view text) const {
    // Each line is searched alone and holds escaped text, so a raw newline never matches.
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace platform::log
