#pragma once
// The input-script format: timed pointer and key events, one a line, as --input-script plays them
// and --record-input writes them.
//
//   # everything from '#' to the end of a line is a comment; blank lines are skipped
//   # frame pointer-id phase x y   or   frame key phase name
//   12 0 down 640.5 360
//   13 0 up 640.5 360
//   40 key down tab
//   41 key up tab
//   90 key down page up
//
//   frame       the frame, counted from 1, whose input step receives the event; lines come in
//               frame order (several lines may share a frame, and play in line order)
//   pointer-id  a finger, 0 to 15, or a mouse button as the input loop names them: -1 left,
//               -2 right, -3 middle
//   phase       down, move, up or cancel; a mouse move names any of the mouse's ids (the recorder
//               writes -1), and only a finger can be cancelled (the device took it away)
//   x y         the position in window pixels (the frame's pixels: larger than the window's size
//               on a high-density display), origin at the top left, y downwards
//   key         the word "key" in place of a pointer id: the line is a key's
//   phase       of a key: down or up
//   name        the key's name as the input state names keys (platform/input/key_code.h), lower
//               case: "space", "tab", "return", "left", "a", "f1"; a name of two words ("page up")
//               is the rest of the line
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
#include "platform/input/key_code.h"

namespace gloamward::app {

enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

// One line of a script: a key's, when `key` names one (its phase then Down or Up; the pointer
// fields are unused and zero), or else a pointer's.
struct ScriptedInputEvent {
    uint64_t frame = 1;
    int32_t pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    platform::Vector2 position;
    platform::KeyCode key = platform::KeyCode::None;
    bool IsKey() const { return key != platform::KeyCode::None; }
    bool operator==(const ScriptedInputEvent&) const = default;
};

// The longest line a script may hold, in bytes (a recorded line is far shorter).
inline constexpr std::size_t kLongestScriptLine = 256;
// The most a script may hold, in bytes: hours of recorded play, and what it reads as stays within
// a few times that in memory.
inline constexpr std::size_t kLargestScript = std::size_t{16} << 20;

// Reads a script, a line at a time and never more of a line than it may hold, so that no file
// (one without line ends, one without an end) takes more memory than a script may. On a bad line
// answers false, with `error` naming the line and the fault, such as "line 3: 'tap' is not a phase
// (down, move, up or cancel)"; `events` is then left empty.
bool ParseInputScript(std::istream& in, std::vector<ScriptedInputEvent>& events, std::string& error);

// The same from a file; `error` then starts with what stops the file from being read, or with
// "line N".
bool ReadInputScript(const std::filesystem::path& file, std::vector<ScriptedInputEvent>& events,
                     std::string& error);

// Appends the line of `event`, newline included. Positions are written so that they read back
// as the same numbers.
void AppendScriptLine(std::string& out, const ScriptedInputEvent& event);

// An event of an input backend in this form, at `frame`; nothing for a mouse button the game does
// not track or a key without a name.
std::optional<ScriptedInputEvent> ToScriptedEvent(const platform::InputEvent& event, uint64_t frame);

}  // namespace gloamward::app
