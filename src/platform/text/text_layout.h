#pragma once
// `TextLayout`: one text broken into lines at one size, and drawn into a box.
//
// The text is read once (SetText): its code points, and for each the font that draws it (the
// text's own font or a fallback, see font_library.h). Layout then breaks it into lines at a
// size, which best fit repeats at several sizes; Draw rasterises the last layout. Characters of
// one font in a row form a run, measured and drawn as one piece (shaped together).
//
// Buffers keep their capacity, so laying out the same text again allocates nothing of ours.

#include <SDL_ttf.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_block.h"
#include "platform/text/text_raster.h"

namespace platform::text {

// Sizes outside this range are taken as its nearest end.
inline constexpr int kMinFontSize = 1;
inline constexpr int kMaxFontSize = 1024;

// One line: the characters [begin, end) of the text (without the spaces it broke at), its width.
struct TextLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    int width = 0;
};

class TextLayout {
  public:
    // Reads `text` (malformed UTF-8 reads as U+FFFD) and chooses the font of every character for
    // `family` (empty: the default font).
    void SetText(std::string_view text, std::string_view family);
    // Breaks the text into lines at `size` pixels: at every '\n', and where a line would pass
    // `wrapWidth` when that is above 0. `lineSpacing` scales the distance between baselines.
    void Layout(int size, int wrapWidth, float lineSpacing);
    // The widest line, and the block from the first line's top to the last line's bottom.
    int Width() const;
    int Height() const;
    bool Fits(int width, int height) const { return Width() <= width && Height() <= height; }
    // Whether the last layout had to split a word between characters, for want of room.
    bool SplitWord() const { return splitWord_; }
    const std::vector<TextLine>& Lines() const { return lines_; }
    // The characters the lines index: the text as read, line ends as '\n'.
    std::span<const char32_t> CodePoints() const { return codePoints_; }
    // Draws the lines into `canvas`: each placed across by `anchor`, the block placed down by it.
    void Draw(TextAnchor anchor, Canvas& canvas);

  private:
    // Width of the characters [begin, end) on one line.
    int Measure(uint32_t begin, uint32_t end);
    int MeasureRun(uint32_t begin, uint32_t end);
    void BreakParagraph(uint32_t begin, uint32_t end, int wrapWidth);
    uint32_t TrimEnd(uint32_t begin, uint32_t end) const;
    // Whether [begin, end), without trailing spaces, is one Chinese or Japanese character.
    bool IsLoneCharacter(uint32_t begin, uint32_t end) const;
    struct Break {
        uint32_t end = 0;   // of the line
        uint32_t next = 0;  // where the next line starts
        int width = 0;
    };
    void PushLine(uint32_t begin, uint32_t end, int width) { lines_.push_back({begin, end, width}); }
    // The run of one font starting at `begin` and ending before `end`: its end.
    uint32_t RunEnd(uint32_t begin, uint32_t end) const;
    void EncodeRun(uint32_t begin, uint32_t end);

    std::vector<char32_t> codePoints_;  // '\n' kept, other control characters dropped
    std::vector<uint8_t> slots_;        // per code point: its font, an index into faces_
    std::vector<int> faces_;            // the library's faces this text uses; [0] is its own
    std::vector<TTF_Font*> fonts_;      // faces_ at the laid-out size; nullptr: placeholder boxes
    PlaceholderGlyph placeholder_;
    int ascent_ = 0;  // of the tallest font used, above the baseline
    int descent_ = 0;
    int advance_ = 0;  // from one baseline to the next
    std::vector<TextLine> lines_;
    bool splitWord_ = false;
    std::string run_;  // one run as UTF-8, for the font calls
};

}  // namespace platform::text
