#include "platform/text/text_raster.h"

#include <algorithm>
#include <cmath>

#include "platform/text/line_breaks.h"

namespace platform::text {

namespace {

// Coverage `alpha` laid over what the pixel holds (overlapping lines or glyphs add up).
void Cover(uint8_t& pixel, unsigned alpha) {
    const unsigned under = pixel;
    pixel = static_cast<uint8_t>(alpha + (under * (255 - alpha) + 127) / 255);
}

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

int Scaled(int size, float factor) { return std::max(1, static_cast<int>(std::lround(size * factor))); }

}  // namespace

void ClearCanvas(Canvas& canvas) {
    for (size_t i = 0; i + 3 < canvas.rgba.size(); i += 4) {
        canvas.rgba[i] = 255;
        canvas.rgba[i + 1] = 255;
        canvas.rgba[i + 2] = 255;
        canvas.rgba[i + 3] = 0;
    }
}

void DrawRun(Canvas& canvas, TTF_Font* font, const char* utf8, int x, int baseline) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
    if (surface == nullptr) return;  // nothing to draw (a run of zero width)
    const SDL_PixelFormat* format = surface->format;
    if (format->BytesPerPixel == 4 && SDL_LockSurface(surface) == 0) {
        const int top = baseline - TTF_FontAscent(font);
        const int rowStart = std::max(0, -top);
        const int rowEnd = std::min(surface->h, canvas.height - top);
        const int columnStart = std::max(0, -x);
        const int columnEnd = std::min(surface->w, canvas.width - x);
        for (int row = rowStart; row < rowEnd; ++row) {
            const auto* source = reinterpret_cast<const Uint32*>(
                static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(row) * surface->pitch);
            uint8_t* target = canvas.rgba.data() +
                              (static_cast<size_t>(top + row) * static_cast<size_t>(canvas.width)) * 4 + 3;
            for (int column = columnStart; column < columnEnd; ++column) {
                const unsigned alpha = (source[column] & format->Amask) >> format->Ashift;
                if (alpha != 0) Cover(target[static_cast<size_t>(x + column) * 4], alpha);
            }
        }
        SDL_UnlockSurface(surface);
    }
    SDL_FreeSurface(surface);
}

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
        x += glyph.advance;
    }
}

}  // namespace platform::text
