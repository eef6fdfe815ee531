#pragma once
// Rasterising laid-out runs of text into a text block's picture: white, with the glyphs'
// coverage in alpha, RGBA rows from the top. Whatever falls outside the picture is clipped.

#include <SDL_ttf.h>

#include <cstdint>
#include <span>

namespace platform::text {

struct Canvas {
    std::span<uint8_t> rgba;  // width * height * 4 bytes
    int width = 0;
    int height = 0;
};

// Every pixel white and uncovered.
void ClearCanvas(Canvas& canvas);

// `utf8` (one font's run, NUL-terminated) drawn with its pen starting at `x` on `baseline`.
void DrawRun(Canvas& canvas, TTF_Font* font, const char* utf8, int x, int baseline);

// The stand-in for glyphs when no font can be opened: a hollow box per character, sized from
// the text's size so that the layout keeps its shape and the fault is seen on screen.
struct PlaceholderGlyph {
    int advance = 0;  // pen advance per character
    int width = 0;
    int height = 0;  // standing on the baseline
    int stroke = 0;
    int ascent = 0;
    int descent = 0;
    int lineSkip = 0;
    static PlaceholderGlyph AtSize(int size);
};

// A box per character of `text` (none for spaces), the pen starting at `x` on `baseline`.
void DrawPlaceholderRun(Canvas& canvas, const PlaceholderGlyph& glyph, std::span<const char32_t> text, int x,
                        int baseline);

}  // namespace platform::text
