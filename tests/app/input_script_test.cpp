// The input-script format: what a script reads as, what a bad line is refused with, and that what
// the recorder writes reads back as the same events.

#include "input_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "run_gloamward.h"

namespace gloamward::app {
namespace {

using platform::InputEvent;
using Kind = platform::InputEvent::Kind;
using platform::KeyCode;

// What one parse gave. The events are kept even when `ok` is false, so that a test can check that
// a refused script hands none out.
struct Parsed {
    bool ok = false;
    std::vector<ScriptedInputEvent> events;
    std::string error;
};

// Runs the reader over a string as if it were a file. Each call starts with empty events and an
// empty error, so nothing carries over from one case to the next.
Parsed Parse(const std::string& text) {
    std::istringstream in(text);
    Parsed parsed;
    parsed.ok = ParseInputScript(in, parsed.events, parsed.error);
    return parsed;
}

TEST(InputScriptTest, ReadsEventsSkippingCommentsAndBlankLines) {
    // The twelve lines mix leading spaces, tabs, a carriage return before the line end and
    // comments after the fields. Two lines carry no event, so ten events are expected. Frames may
    // repeat, as 4, 9, 12 and 13 do; they only may not go back.
    const Parsed parsed = Parse(
        "# a tap, then a drag of the mouse\n"
        "\n"
        "  3\t0 down 640 360   # finger 0\n"
        "4 0 up 640.25 360\r\n"
        "4 -1 down -5 1e3\n"
        "9 -1 move 10.5 20\n"
        "9 -1 up 10.5 20\n"
        "12 2 down 1 2\n"
        "12 2 cancel 1 2\n"
        "13 key down shift\n"
        "13\tkey down   tab  # Shift+Tab\n"
        "14 key up page up\n");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // A key event keeps pointer 0 and a zero position and is told apart by its key code. 640.25
    // and 10.5 are exact as floats, so the events can be compared with plain equality, and 1e3 has
    // to arrive as 1000.
    const std::vector<ScriptedInputEvent> expected = {
        {3, 0, PointerPhase::Down, {640, 360}},        {4, 0, PointerPhase::Up, {640.25f, 360}},
        {4, -1, PointerPhase::Down, {-5, 1000}},       {9, -1, PointerPhase::Move, {10.5f, 20}},
        {9, -1, PointerPhase::Up, {10.5f, 20}},        {12, 2, PointerPhase::Down, {1, 2}},
        {12, 2, PointerPhase::Cancel, {1, 2}},         {13, 0, PointerPhase::Down, {}, KeyCode::Shift},
        {13, 0, PointerPhase::Down, {}, KeyCode::Tab}, {14, 0, PointerPhase::Up, {}, KeyCode::PageUp},
    };
    EXPECT_EQ(parsed.events, expected);
}

TEST(InputScriptTest, RefusesABadLineWithItsNumberAndWhatIsWrong) {
    struct Case {
        std::string script;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"1 0 down 1 2\n\n3 0 tap 1 2\n", "line 3: 'tap' is not a phase (down, move, up or cancel)"},
        {"1 0 down 1\n", "line 1: expected 5 fields (frame pointer-id phase x y), found 4"},
        {"1 0 down 1 2 3\n", "line 1: expected 5 fields (frame pointer-id phase x y), found 6"},
        {"0 0 down 1 2\n", "line 1: '0' is not a frame number (a whole number from 1)"},
        {"-1 0 down 1 2\n", "line 1: '-1' is not a frame number (a whole number from 1)"},
        {"1.5 0 down 1 2\n", "line 1: '1.5' is not a frame number (a whole number from 1)"},
        {"99999999999999999999 0 down 1 2\n",
         "line 1: '99999999999999999999' is not a frame number (a whole number from 1)"},
        {"5 0 down 1 2\n4 0 up 1 2\n",
         "line 2: frame 4 comes after frame 5 of an earlier line; lines go in frame order"},
        {"1 -4 down 1 2\n",
         "line 1: '-4' is not a pointer id (a finger 0 to 15, or -1, -2, -3 for the mouse buttons) nor "
         "'key'"},
        {"1 16 down 1 2\n",
         "line 1: '16' is not a pointer id (a finger 0 to 15, or -1, -2, -3 for the mouse buttons) nor "
         "'key'"},
        {"1 x down 1 2\n",
         "line 1: 'x' is not a pointer id (a finger 0 to 15, or -1, -2, -3 for the mouse buttons) nor 'key'"},
        {"1 -2 cancel 1 2\n", "line 1: a mouse button cannot be cancelled (cancel is for fingers)"},
        {"1 0 DOWN 1 2\n", "line 1: 'DOWN' is not a phase (down, move, up or cancel)"},
        {"1 0 down nan 2\n", "line 1: 'nan' is not a position in pixels"},
        {"1 0 down 1 inf\n", "line 1: 'inf' is not a position in pixels"},
        {"1 0 down 1 1e39\n", "line 1: '1e39' is not a position in pixels"},
        {"1 0 down 0x10 2\n", "line 1: '0x10' is not a position in pixels"},
        {"1 0 down 1 2px\n", "line 1: '2px' is not a position in pixels"},
        {"1 0 down \x1b[31m 2\n", "line 1: '\\x1b[31m' is not a position in pixels"},
        {"1 0 down 1 2 " + std::string(300, ' ') + "\n", "line 1: longer than 256 bytes"},
        {"1 key down\n", "line 1: expected 4 fields (frame key phase name), found 3"},
        {"1 key down page up now\n", "line 1: expected 4 fields (frame key phase name), found 6"},
        {"1 key move tab\n", "line 1: 'move' is not a key's phase (down or up)"},
        {"1 key down Tab\n", "line 1: 'Tab' is not a key name (such as space, tab, return, left or a)"},
        {"1 key down page\tup\n",
         "line 1: 'page\\tup' is not a key name (such as space, tab, return, left or a)"},
        {"1 key down banana\n", "line 1: 'banana' is not a key name (such as space, tab, return, left or a)"},
        {"2 key down tab\n1 key up tab\n",
         "line 2: frame 1 comes after frame 2 of an earlier line; lines go in frame order"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        const Parsed parsed = Parse(test.script);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, test.error);
        // Some scripts have a good line before the bad one, so this also proves that a refused
        // script does not hand out the events read before the fault.
        EXPECT_TRUE(parsed.events.empty());
    }
}

// A stream of `pattern` over and over, `size` bytes in all, that counts what the reader took.
class RepeatedText : public std::streambuf {
  public:
    // Whole patterns are added until the chunk holds at least 4096 bytes: one of 200 bytes gives
    // 21 copies, 4200 bytes. As the chunk ends where a pattern ends, handing it out again and
    // again leaves no broken line at the seams. The pattern must not be empty, or the loop would
    // never end.
    RepeatedText(std::string pattern, std::size_t size) : size_(size) {
        while (chunk_.size() < 4096)
            chunk_ += pattern;
    }
    // Counts the bytes handed to the stream in chunks, which can be more than the reader has used,
    // so a bound on it needs some slack.
    std::size_t Taken() const { return taken_; }

  protected:
    // The stream calls this when its buffer is used up. Each call offers the same chunk from its
    // start, and the last one is cut so that the total is exactly `size_`: 10000 bytes in chunks
    // of 4200 come as 4200, 4200 and 1600. The first character is returned but not consumed, as
    // underflow requires.
    int_type underflow() override {
        if (taken_ >= size_) return traits_type::eof();
        const std::size_t length = std::min(chunk_.size(), size_ - taken_);
        taken_ += length;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + length);
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    // The stream's read pointers point into this string, so it must not change once reading has
    // begun.
    std::string chunk_;
    std::size_t size_;
    std::size_t taken_ = 0;
};

// A file without line ends, or one that goes on and on, is refused once it has given more than a
// line or a script may hold, not read to its end first.
TEST(InputScriptTest, ReadsNoMoreOfALineOrOfAScriptThanItMayHold) {
    struct Case {
        std::string pattern;
        std::string error;
        std::size_t mostTaken;
    };
    // Slack for what is buffered beyond the point where the reader gives up.
    const std::size_t chunk = 64 * 1024;
    const std::string comment = "# " + std::string(197, '-') + "\n";  // 200 bytes
    const std::vector<Case> cases = {
        {std::string(1, '\0'), "line 1: longer than 256 bytes", chunk},
        {comment,
         fmt::format("line {}: the script goes on past 16 MiB, more than a script may hold",
                     kLargestScript / comment.size() + 1),
         kLargestScript + chunk},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.error);
        // Four times the bound, so a reader that went on to the end before refusing would fail the
        // check on bytes taken.
        RepeatedText text(test.pattern, 4 * kLargestScript);
        std::istream in(&text);
        std::vector<ScriptedInputEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(in, events, error));
        EXPECT_EQ(error, test.error);
        EXPECT_LE(text.Taken(), test.mostTaken);
    }
    // The longest line allowed, and a script just within the bound, still read.
    const std::string longest = "1 0 down 5 5" + std::string(kLongestScriptLine - 12, ' ');
    // The division rounds down to whole lines. With 256 bytes and a line end each, 65280 lines
    // make 16776960 bytes, 256 short of the bound.
    const std::size_t lines = kLargestScript / (longest.size() + 1);
    RepeatedText text(longest + "\n", lines * (longest.size() + 1));
    std::istream in(&text);
    std::vector<ScriptedInputEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(in, events, error)) << error;
    EXPECT_EQ(events.size(), lines);
}

TEST(InputScriptTest, RecordedLinesReadBackAsTheSameEvents) {
    // The positions include floats without a short exact decimal form, such as 640.3333f and
    // 1e-7f, so the text must carry enough digits to give back the very same float. Key code 27 is
    // given as a bare number and has to be written by its name, escape.
    const std::vector<InputEvent> delivered = {
        {Kind::TouchBegan, 0, {640.3333f, 359.9f}},
        {Kind::TouchMoved, 0, {1e-7f, 719.99994f}},
        {Kind::KeyDown, static_cast<int32_t>(KeyCode::PageDown), {}},
        {Kind::KeyUp, 27, {}},
        {Kind::KeyDown, 5, {}},  // a code that names no key
        {Kind::TouchEnded, 0, {1279.5f, 0}},
        {Kind::TouchCancelled, 3, {2, 3}},
        {Kind::MouseMoved, 0, {-12.75f, 33}},
        {Kind::MouseDown, 2, {5, 6}},
        {Kind::MouseUp, 2, {5, 6}},
        {Kind::MouseDown, 7, {5, 6}},  // a button the game does not track
    };
    std::string text;
    std::vector<ScriptedInputEvent> written;
    for (const InputEvent& event : delivered) {
        // All events are put in frame 7, which keeps the lines in frame order. An event that a
        // script cannot express gives no value and is left out of both the text and the expected
        // list.
        if (const auto scripted = ToScriptedEvent(event, 7)) {
            AppendScriptLine(text, *scripted);
            written.push_back(*scripted);
        }
    }
    // Eleven events were delivered; the unnamed key and the untracked button drop out, which
    // leaves nine lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;
    EXPECT_NE(text.find("7 key down page down\n7 key up escape\n"), std::string::npos) << text;
    // Mouse button 2 is written as pointer -3, and a mouse move as pointer -1.
    EXPECT_NE(text.find("7 -3 down 5 6\n"), std::string::npos) << text;
    EXPECT_NE(text.find("7 -1 move -12.75 33\n"), std::string::npos) << text;
    const Parsed parsed = Parse(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.events, written);
}

// The executable refuses a script it cannot play before it runs, with one line.
TEST(InputScriptTest, ExecutableRefusesABadScriptWithOneLineAndExitCodeTwo) {
    const std::filesystem::path folder = testing::TempDir();
    const std::filesystem::path bad = folder / "gloamward_bad_script.txt";
    std::ofstream(bad) << "# taps\n10 0 down 100 100\n11 0 lift 100 100\n";
    struct Case {
        std::string file;
        std::string line;
    };
    // /dev/zero never ends and has no line ends, so the run can only come back if the reader stops
    // at the longest line.
    const std::vector<Case> cases = {
        {bad.string(),
         "--input-script: '" + bad.string() + "', line 3: 'lift' is not a phase (down, move, up or cancel)"},
        {"/dev/zero", "--input-script: '/dev/zero', line 1: longer than 256 bytes"},
        {(folder / "no_such_script.txt").string(), "--input-script: '" +
                                                       (folder / "no_such_script.txt").string() +
                                                       "' cannot be read: No such file or directory"},
    };
    for (const Case& test : cases) {
        const ProcessOutput run = RunGloamward({"--headless", "--frames", "1", "--input-script", test.file});
        EXPECT_EQ(run.exitCode, 2);
        // Nothing may reach standard output, and the comparison below takes in the whole of
        // standard error, so a second line there fails too.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "gloamward: " + test.line + "\n");
    }
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace gloamward::app
