#pragma once
// The input-script format: timed pointer events, one a line, as --input-script plays them and
// --record-input writes them.
//
//   # everything from '#' to the end of a line is a comment; blank lines are skipped
//   # frame pointer-id phase x y
//   12 0 down 640.5 360
//   13 0 up 640.5 360
//
//   frame       the frame, counted from 1, whose input step receives the event; lines come in
//               frame order (several lines may share a frame, and play in line order)
//   pointer-id  a finger, 0 to 15, or a mouse button as the input loop names them: -1 left,
//               -2 right, -3 middle
//   phase       down, move, up or cancel; a mouse move names any of the mouse's ids (the recorder
//               writes -1), and only a finger can be cancelled (the device took it away)
//   x y         the position in window pixels (the frame's pixels: larger than the window's size
//               on a high-density display), origin at the top left, y downwards
//
// Fields are separated by spaces or tabs. A line that breaks these rules is refused with its
// number and what is wrong with it; nothing of such a script is played.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/vector.h"
#include "platform/input/input_backend.h"

namespace gloamward::app {

enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

struct ScriptedPointerEvent {
    uint64_t frame = 1;
    int32_t pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    platform::Vector2 position;
    bool operator==(const ScriptedPointerEvent&) const = default;
};

// The longest line a script may hold, in bytes (a recorded line is far shorter).
inline constexpr std::size_t kLongestScriptLine = 256;

// Reads a script. On a bad line answers false, with `error` naming the line and the fault, such as
// "line 3: 'tap' is not a phase (down, move, up or cancel)"; `events` is then left empty.
bool ParseInputScript(std::istream& in, std::vector<ScriptedPointerEvent>& events, std::string& error);

// The same from a file; `error` then starts with what stops the file from being read, or with
// "line N".
bool ReadInputScript(const std::filesystem::path& file, std::vector<ScriptedPointerEvent>& events,
                     std::string& error);

// Appends the line of `event`, newline included. Positions are written so that they read back
// as the same numbers.
void AppendScriptLine(std::string& out, const ScriptedPointerEvent& event);

// A pointer event of an input backend in this form, at `frame`; nothing for keys, which scripts
// do not hold.
std::optional<ScriptedPointerEvent> ToScriptedEvent(const platform::InputEvent& event, uint64_t frame);

}  // namespace gloamward::app
