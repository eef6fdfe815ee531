#pragma once
// The engine's log (spdlog underneath). Content faults and bad input are logged and the program
// goes on; programmer errors are assertions. Tests open a `Capture` to read (and silence) what was
// logged: the logger's capture sink hands every line to the innermost open Capture.

#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

class CaptureSink;
class ConsoleSink;

enum class Level { Info, Warning, Error };

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
// Every message is one line: control characters in it (a newline, a terminal escape) are written
// escaped, as Quoted does, so no text can forge a second line or reach the terminal raw.
void Write(Level level, std::string_view message);

// Outside text (a key, a path, an argument) as it stands in a message: in single quotes, with
// control characters and backslashes escaped (\n, \t, \x1b) and anything past `limit` bytes cut
// (at a character boundary) and marked with "...".
std::string Quoted(std::string_view text, size_t limit = 120);

// Names the logger after the program the engine runs in; the app calls it once at start-up, before
// any other thread logs. The engine itself names no program: until then the logger has no name.
void SetProgramName(std::string_view name);

// While a Capture lives, every line logged is also appended to it. With `silence` (the default)
// the lines are not printed. Captures nest; the innermost one receives the lines.
class Capture {
  public:
    explicit Capture(bool silence = true);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    friend class CaptureSink;
    friend class ConsoleSink;
    std::vector<std::string> lines_;
    bool silence_;
    Capture* outer_;
};

}  // namespace platform::log
