/*
 * Turns the text of an input script into events, and events back into script text. Reading runs
 * through ParseInputScript, which takes the stream line by line, drops comments and hands what
 * remains to ParseLine with the frame of the line before. A helper that meets a fault throws
 * LineError, which is caught there and becomes the numbered message. In the other direction
 * ToScriptedEvent gives a backend event the script's form and AppendScriptLine writes an event as
 * a line. Both directions share the phase table and the numbering of mouse buttons, so they have
 * to change together.
 */
#include "input_script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/window/finger_ids.h"

namespace gloamward::app {
namespace {

using platform::log::Quoted;

constexpr int32_t kLowestMouseId = -3;  // -1, -2, -3: mouse buttons 0, 1, 2
// Finger ids are small: the window hands out no more than this many.
constexpr int32_t kFingerLimit = platform::FingerIds::kCapacity;
// A pointer line has exactly this many fields; a key line has four, or five when the key's name is
// two words.
constexpr std::size_t kFieldCount = 5;

struct PhaseName {
    PointerPhase phase;
    std::string_view name;
};
// Read in both directions: ParseLine looks up a phase by its name, NameOf a name by its phase.
constexpr std::array<PhaseName, 4> kPhases = {{
    {PointerPhase::Down, "down"},
    {PointerPhase::Move, "move"},
    {PointerPhase::Up, "up"},
    {PointerPhase::Cancel, "cancel"},
}};

std::string_view NameOf(PointerPhase phase) {
    for (const PhaseName& p : kPhases) {
        if (p.phase == phase) return p.name;
    }
    return "?";
}

// Splits at spaces and tabs; answers how many fields the line has (more than `fields` holds are
// counted, not kept).
std::size_t SplitFields(std::string_view line, std::array<std::string_view, kFieldCount>& fields) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) return count;
        // The last field has no separator after it, so the search answers npos, which is brought
        // back to the line's length.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        if (count < fields.size()) fields[count] = line.substr(at, end - at);
        ++count;
        at = end;
    }
}

// The whole field must be the number: "12x" stops at the x and is refused, as is a value too large
// for the type.
template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc{} && stop == end;
}

// Carries a fault from the parsing helpers to ParseInputScript, which alone knows the line number
// and puts it in front.
struct LineError {
    std::string message;
};

// Equal frames pass, so several lines can share one: after frame 13, another 13 is taken and 12 is
// refused. The first line is compared with 0 and may name any frame from 1.
uint64_t ParseFrame(std::string_view field, uint64_t previousFrame) {
    uint64_t frame = 0;
    if (!ReadNumber(field, frame) || frame == 0) {
        throw LineError{Quoted(field) + " is not a frame number (a whole number from 1)"};
    }
    if (frame < previousFrame) {
        throw LineError{
            fmt::format("frame {} comes after frame {} of an earlier line; lines go in frame order", frame,
                        previousFrame)};
    }
    return frame;
}

// `frame key phase name`: the name is one word or, as "page up", two with one space between.
ScriptedInputEvent ParseKeyLine(const std::array<std::string_view, kFieldCount>& fields, std::size_t count) {
    // Must come before the fields are used: a longer line has a count beyond the array, and
    // fields[count - 1] would then read past its end.
    if (count < 4 || count > kFieldCount) {
        throw LineError{fmt::format("expected 4 fields (frame key phase name), found {}", count)};
    }
    ScriptedInputEvent event;
    if (fields[2] == "down") {
        event.phase = PointerPhase::Down;
    } else if (fields[2] == "up") {
        event.phase = PointerPhase::Up;
    } else {
        throw LineError{Quoted(fields[2]) + " is not a key's phase (down or up)"};
    }
    const std::string_view last = fields[count - 1];
    // Both views point into the same line, so the name can run from the start of the fourth field
    // to the end of the last. In "90 key down page up" that is from "page" to "up", 7 characters
    // with the space.
    const std::string_view name(fields[3].data(),
                                static_cast<std::size_t>(last.data() + last.size() - fields[3].data()));
    event.key = platform::KeyFromName(name);
    if (event.key == platform::KeyCode::None) {
        throw LineError{Quoted(name) + " is not a key name (such as space, tab, return, left or a)"};
    }
    return event;
}

ScriptedInputEvent ParseLine(std::string_view line, uint64_t previousFrame) {
    std::array<std::string_view, kFieldCount> fields;
    const std::size_t count = SplitFields(line, fields);
    // The word "key" can never be a pointer id, as ReadNumber refuses it, so the second field
    // alone decides which kind of line this is.
    if (count >= 2 && fields[1] == "key") {
        const uint64_t frame = ParseFrame(fields[0], previousFrame);
        ScriptedInputEvent event = ParseKeyLine(fields, count);
        event.frame = frame;
        return event;
    }
    if (count != kFieldCount) {
        throw LineError{fmt::format("expected 5 fields (frame pointer-id phase x y), found {}", count)};
    }
    ScriptedInputEvent event;
    event.frame = ParseFrame(fields[0], previousFrame);
    if (!ReadNumber(fields[1], event.pointerId) || event.pointerId < kLowestMouseId ||
        event.pointerId >= kFingerLimit) {
        throw LineError{fmt::format(
            "{} is not a pointer id (a finger 0 to {}, or -1, -2, -3 for the mouse buttons) nor 'key'",
            Quoted(fields[1]), kFingerLimit - 1)};
    }
    bool known = false;
    for (const PhaseName& p : kPhases) {
        if (fields[2] == p.name) {
            event.phase = p.phase;
            known = true;
        }
    }
    if (!known) throw LineError{Quoted(fields[2]) + " is not a phase (down, move, up or cancel)"};
    // InputScriptPlayer counts on this: it plays nothing for a cancelled mouse button.
    if (event.phase == PointerPhase::Cancel && event.pointerId < 0) {
        throw LineError{"a mouse button cannot be cancelled (cancel is for fingers)"};
    }
    for (std::size_t i = 3; i < kFieldCount; ++i) {
        float value = 0.0f;
        // from_chars also reads "inf" and "nan" as floats, so the finite check is needed to refuse
        // them. Negative positions are accepted.
        if (!ReadNumber(fields[i], value) || !std::isfinite(value)) {
            throw LineError{Quoted(fields[i]) + " is not a position in pixels"};
        }
        (i == 3 ? event.position.x : event.position.y) = value;
    }
    return event;
}

}  // namespace

bool ParseInputScript(std::istream& in, std::vector<ScriptedInputEvent>& events, std::string& error) {
    events.clear();
    // One byte more than a line may hold, and one for the terminating zero: a line that fills it
    // is too long, and is refused without reading on to its end (a file may have none).
    std::array<char, kLongestScriptLine + 2> buffer;
    std::size_t bytes = 0;
    uint64_t number = 0;
    uint64_t previousFrame = 0;
    while (true) {
        in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto extracted = static_cast<std::size_t>(in.gcount());
        // A file that ends in a newline stops here, on a read that extracts nothing. An empty line
        // does not: its newline counts as one byte extracted, which gives a length of 0.
        if (extracted == 0 && !in.good()) break;  // the end, or a fault that in.bad() tells below
        // Without the line end, which getline took when it found one.
        const std::size_t length = in.good() ? extracted - 1 : extracted;
        const bool cut = in.fail() && !in.eof();  // the buffer filled before the line ended
        bytes += extracted;
        ++number;
        try {
            // The limit applies to the raw line, so a comment and a carriage return count towards
            // it.
            if (cut || length > kLongestScriptLine) {
                throw LineError{fmt::format("longer than {} bytes", kLongestScriptLine)};
            }
            // Counts every byte read, comments and newlines included, so a stream without an end
            // is stopped too. The shift turns bytes into MiB for the message: 16 << 20 becomes 16
            // again.
            if (bytes > kLargestScript) {
                throw LineError{fmt::format("the script goes on past {} MiB, more than a script may hold",
                                            kLargestScript >> 20)};
            }
            std::string_view text(buffer.data(), length);
            text = text.substr(0, text.find('#'));
            // Left in place, the carriage return would stick to the last field, and ReadNumber
            // would refuse "360\r". One after a comment has already gone with the comment.
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);  // written on another system
            // A skipped line has still been counted, so the numbers in messages match the file. If
            // it was the last one and had no newline, the next getline extracts nothing and ends
            // the loop.
            if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
            events.push_back(ParseLine(text, previousFrame));
            previousFrame = events.back().frame;
        } catch (const LineError& fault) {
            error = fmt::format("line {}: {}", number, fault.message);
            // Earlier lines may have parsed well and are in the list by now; a refused script must
            // not leave a part of itself behind.
            events.clear();
            return false;
        }
        // A last line without a newline has been parsed by now, with the stream already at its
        // end.
        if (!in.good()) break;
    }
    if (in.bad()) {
        error = fmt::format("cannot be read past line {}", number);
        events.clear();
        return false;
    }
    return true;
}

bool ReadInputScript(const std::filesystem::path& file, std::vector<ScriptedInputEvent>& events,
                     std::string& error) {
    std::error_code status;
    // Opening a folder as a stream can succeed on some systems and fail only at the first read. A
    // missing file is not a folder and goes on to the open below, which reports it.
    if (std::filesystem::is_directory(file, status)) {
        error = "is a folder, not a file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    return ParseInputScript(in, events, error);
}

void AppendScriptLine(std::string& out, const ScriptedInputEvent& event) {
    // Any phase but Up is written as "down" for a key. The key needs a name for the line to be
    // read back; ToScriptedEvent drops keys without one.
    if (event.IsKey()) {
        fmt::format_to(std::back_inserter(out), "{} key {} {}\n", event.frame,
                       event.phase == PointerPhase::Up ? "up" : "down", platform::KeyName(event.key));
        return;
    }
    // {} writes the shortest text that reads back as the same float.
    fmt::format_to(std::back_inserter(out), "{} {} {} {} {}\n", event.frame, event.pointerId,
                   NameOf(event.phase), event.position.x, event.position.y);
}

std::optional<ScriptedInputEvent> ToScriptedEvent(const platform::InputEvent& event, uint64_t frame) {
    using Kind = platform::InputEvent::Kind;
    ScriptedInputEvent scripted;
    scripted.frame = frame;
    scripted.position = event.position;
    switch (event.kind) {
        case Kind::TouchBegan:
        case Kind::TouchMoved:
        case Kind::TouchEnded:
        case Kind::TouchCancelled:
            scripted.pointerId = event.code;
            scripted.phase = event.kind == Kind::TouchBegan   ? PointerPhase::Down
                             : event.kind == Kind::TouchMoved ? PointerPhase::Move
                             : event.kind == Kind::TouchEnded ? PointerPhase::Up
                                                              : PointerPhase::Cancel;
            return scripted;
        case Kind::MouseMoved:
            scripted.pointerId = -1;
            scripted.phase = PointerPhase::Move;
            return scripted;
        case Kind::MouseDown:
        case Kind::MouseUp:
            if (event.code < 0 || event.code > -kLowestMouseId - 1) return std::nullopt;  // not tracked
            // Button 0 becomes -1, 1 becomes -2 and 2 becomes -3; the player undoes this with -id
            // - 1. The check above has already turned away codes outside 0 to 2.
            scripted.pointerId = -(event.code + 1);
            scripted.phase = event.kind == Kind::MouseDown ? PointerPhase::Down : PointerPhase::Up;
            return scripted;
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const auto key = static_cast<platform::KeyCode>(event.code);
            if (platform::KeyName(key).empty()) return std::nullopt;
            // Starts afresh because `scripted` already holds the event's position, and a key's
            // pointer fields stay zero.
            ScriptedInputEvent pressed;
            pressed.frame = frame;
            pressed.key = key;
            pressed.phase = event.kind == Kind::KeyDown ? PointerPhase::Down : PointerPhase::Up;
            return pressed;
        }
    }
    return std::nullopt;
}

}  // namespace gloamward::app
