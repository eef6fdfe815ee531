/*
 * Turns laid-out runs into white pixels whose alpha holds the coverage. The canvas is cleared to
 * transparent white first; runs are then added, either as glyphs that SDL_ttf renders and Cover
 * merges in, or as hollow boxes that FillRect paints from the metrics of AtSize. Both ways write
 * straight into the caller's buffer and work out their clipping before the loops, so the pixel
 * writes themselves test no bounds.
 */
#include "platform/text/text_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/text/line_breaks.h"

namespace platform::text {

namespace {

// Coverage `alpha` onto one RGBA pixel of the canvas, whose colour is always white. Where two
// glyphs meet (lines set closer than their height) the stronger coverage wins.
void Cover(uint8_t* pixel, Uint32 alpha) {
    if constexpr (std::endian::native == std::endian::little) {
        // As a word the pixel is A << 24 | white, so the larger word has the larger alpha; whole
        // words let the compiler work on several pixels at once.
        Uint32 word = 0;
        std::memcpy(&word, pixel, 4);
        // Coverage 0x40 over 0x90 compares 0x40FFFFFF with 0x90FFFFFF and keeps the latter.
        word = std::max(word, (alpha << 24) | 0x00FFFFFFu);
        std::memcpy(pixel, &word, 4);
    } else {
        pixel[3] = static_cast<uint8_t>(std::max<Uint32>(pixel[3], alpha));
    }
}

// Clips to the canvas first; a rectangle wholly outside leaves an end at or before its start, and
// the loops do not run. Writes only alpha, at full coverage, so the colour must already be white.
void FillRect(Canvas& canvas, int left, int top, int width, int height) {
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, canvas.width);
    const int y1 = std::min(top + height, canvas.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            canvas
                .rgba[(static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)) *
                          4 +
                      3] = 255;
    }
}

// Never below 1, so that no part of a box vanishes at tiny sizes: size 1 by 0.2 rounds to 0 and
// gives 1.
int Scaled(int size, float factor) { return std::max(1, static_cast<int>(std::lround(size * factor))); }

}  // namespace

void ClearCanvas(Canvas& canvas) {
    static constexpr uint8_t kClear[4] = {255, 255, 255, 0};
    uint8_t* pixels = canvas.rgba.data();
    const size_t count = canvas.rgba.size() / 4;
    for (size_t i = 0; i < count; ++i)
        std::memcpy(pixels + i * 4, kClear, 4);
}

void DrawRun(Canvas& canvas, TTF_Font* font, const char* utf8, int x, int baseline) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return;  // nothing to draw (a run of zero width)
    // Read once: the canvas's bytes may alias anything, so the compiler would read them per pixel.
    const Uint32 alphaMask = surface->format->Amask;
    const Uint8 alphaShift = surface->format->Ashift;
    if (surface->format->BytesPerPixel == 4 && SDL_LockSurface(surface) == 0) {
        // The surface's first row lies one ascent above the baseline, which puts runs of different
        // fonts on the same baseline.
        const int top = baseline - TTF_FontAscent(font);
        // With baseline 10 and ascent 16, top is -6 and the first 6 rows are skipped; this also
        // keeps top + row from going negative before its cast to size_t below.
        const int rowStart = std::max(0, -top);
        const int rowEnd = std::min(surface->h, canvas.height - top);
        const int columnStart = std::max(0, -x);
        const int columnEnd = std::min(surface->w, canvas.width - x);
        const auto* sourceRows = static_cast<const uint8_t*>(surface->pixels);
        const int pitch = surface->pitch;
        uint8_t* canvasPixels = canvas.rgba.data();
        const size_t canvasWidth = static_cast<size_t>(canvas.width);
        for (int row = rowStart; row < rowEnd; ++row) {
            // Rows are stepped by pitch, in bytes, since a surface may pad them beyond its width.
            const auto* source =
                reinterpret_cast<const Uint32*>(sourceRows + static_cast<ptrdiff_t>(row) * pitch);
            uint8_t* target = canvasPixels + static_cast<size_t>(top + row) * canvasWidth * 4;
            for (int column = columnStart; column < columnEnd; ++column) {
                const Uint32 alpha = (source[column] & alphaMask) >> alphaShift;
                Cover(target + static_cast<size_t>(x + column) * 4, alpha);
            }
        }
        SDL_UnlockSurface(surface);
    }
    // Outside the block above, so the surface is also freed when its format is not 4 bytes or the
    // lock fails.
    SDL_FreeSurface(surface);
}

// Size 40 gives advance 24, width 24 - 5 = 19, height 28, stroke 3, ascent 32, descent 8 and line
// skip 48.
PlaceholderGlyph PlaceholderGlyph::AtSize(int size) {
    PlaceholderGlyph glyph;
    glyph.advance = Scaled(size, 0.6f);
    glyph.width = std::max(1, glyph.advance - Scaled(size, 0.12f));
    glyph.height = Scaled(size, 0.7f);
    glyph.stroke = std::max(1, size / 12);
    glyph.ascent = Scaled(size, 0.8f);
    glyph.descent = Scaled(size, 0.2f);
    glyph.lineSkip = Scaled(size, 1.2f);
    return glyph;
}

void DrawPlaceholderRun(Canvas& canvas, const PlaceholderGlyph& glyph, std::span<const char32_t> text, int x,
                        int baseline) {
    const int top = baseline - glyph.height;
    // Half the gap goes before the box; an odd gap of 5 leaves 2 pixels before it and 3 after.
    const int inset = (glyph.advance - glyph.width) / 2;
    for (const char32_t c : text) {
        if (!IsBreakingSpace(c)) {
            const int left = x + inset;
            const int stroke = std::min(glyph.stroke, std::min(glyph.width, glyph.height));
            FillRect(canvas, left, top, glyph.width, stroke);
            FillRect(canvas, left, top + glyph.height - stroke, glyph.width, stroke);
            FillRect(canvas, left, top, stroke, glyph.height);
            FillRect(canvas, left + glyph.width - stroke, top, stroke, glyph.height);
        }
        // Spaces advance the pen too, though they draw no box.
        x += glyph.advance;
    }
}

}  // namespace platform::text
