/*
 * Turns a string into positioned lines of glyph runs and paints them. SetText cleans the
 * characters and gives each a font slot, Layout opens those fonts at one size and breaks the text
 * into lines, and Draw places the lines on a canvas. They must be called in that order, since each
 * reads what the one before left in the members; Layout may be repeated at other sizes without
 * reading the text again. Measuring and drawing both walk a line run by run and share run_ as
 * scratch space.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/text/font_library.h"
#include "platform/text/line_breaks.h"
#include "platform/text/utf8_text.h"

namespace platform::text {

namespace {

// A text uses at most this many fonts; characters past it are drawn with the text's own.
constexpr size_t kMaxFacesPerText = 255;
constexpr float kMaxLineSpacing = 100.0f;

// Tab and carriage return also fall in this range, so SetText has to handle them before asking
// here.
bool IsDropped(char32_t c) { return (c < 0x20 && c != U'\n') || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

void TextLayout::SetText(std::string_view text, std::string_view family) {
    codePoints_.clear();
    DecodeUtf8(text, codePoints_);
    // Line ends of every convention become '\n', a tab a space; other control characters go.
    size_t kept = 0;
    // Compacts in place: kept never passes i, so no unread character is overwritten. For "a\r\nb"
    // the '\r' is skipped and the '\n' kept, leaving three characters.
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        char32_t c = codePoints_[i];
        if (c == U'\r') {
            if (i + 1 < codePoints_.size() && codePoints_[i + 1] == U'\n') continue;
            c = U'\n';
        } else if (c == U'\t') {
            c = U' ';
        } else if (IsDropped(c)) {
            continue;
        }
        codePoints_[kept++] = c;
    }
    codePoints_.resize(kept);

    FontLibrary& library = FontLibrary::Get();
    const int primary = library.FaceOfFamily(family);
    faces_.assign(1, primary);
    slots_.resize(codePoints_.size());
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        const char32_t c = codePoints_[i];
        // A mark stays in its letter's font when that has it, to be shaped onto the letter.
        const bool mark = i > 0 && IsCombiningMark(c) && codePoints_[i - 1] != U'\n';
        // The slot before i is already filled because the loop runs forward. Line ends take the
        // text's own font, so they never bring in another one.
        const int face = c == U'\n' ? primary : library.FaceFor(mark ? faces_[slots_[i - 1]] : primary, c);
        auto slot = static_cast<size_t>(std::find(faces_.begin(), faces_.end(), face) - faces_.begin());
        if (slot == faces_.size()) {
            if (faces_.size() < kMaxFacesPerText) {
                faces_.push_back(face);
            } else {
                // Slot 0 is the text's own font. With at most 255 faces the highest slot is 254,
                // which fits the uint8_t entries of slots_.
                slot = 0;
            }
        }
        slots_[i] = static_cast<uint8_t>(slot);
    }
}

void TextLayout::Layout(int size, int wrapWidth, float lineSpacing) {
    size = std::clamp(size, kMinFontSize, kMaxFontSize);
    if (!(lineSpacing >= 0.0f)) lineSpacing = 0.0f;  // negative or not a number
    lineSpacing = std::min(lineSpacing, kMaxLineSpacing);

    FontLibrary& library = FontLibrary::Get();
    fonts_.resize(faces_.size());
    placeholder_ = PlaceholderGlyph::AtSize(size);
    ascent_ = 0;
    descent_ = 0;
    int lineSkip = 0;
    // The largest metrics of all the fonts used apply to every line, so lines are evenly spaced
    // even where only some contain a fallback font.
    for (size_t i = 0; i < faces_.size(); ++i) {
        fonts_[i] = library.Open(faces_[i], size);
        const bool boxes = fonts_[i] == nullptr;
        ascent_ = std::max(ascent_, boxes ? placeholder_.ascent : TTF_FontAscent(fonts_[i]));
        // SDL_ttf gives the descent as a negative number below the baseline; here it is kept
        // positive.
        descent_ = std::max(descent_, boxes ? placeholder_.descent : -TTF_FontDescent(fonts_[i]));
        lineSkip = std::max(lineSkip, boxes ? placeholder_.lineSkip : TTF_FontLineSkip(fonts_[i]));
    }
    // A line skip of 28 at spacing 1.2 gives 33.6, rounded to 34. At spacing 0 all baselines
    // coincide.
    advance_ = static_cast<int>(std::lround(static_cast<float>(lineSkip) * lineSpacing));

    lines_.clear();
    splitWord_ = false;
    const auto count = static_cast<uint32_t>(codePoints_.size());
    uint32_t paragraph = 0;
    // Runs one step past the last character to close the final paragraph. Empty text therefore
    // yields one empty line, and "a\n" yields two lines.
    for (uint32_t i = 0; i <= count; ++i) {
        if (i == count || codePoints_[i] == U'\n') {
            BreakParagraph(paragraph, i, wrapWidth);
            paragraph = i + 1;
        }
    }
}

int TextLayout::Width() const {
    int width = 0;
    for (const TextLine& line : lines_)
        width = std::max(width, line.width);
    return width;
}

int TextLayout::Height() const {
    if (lines_.empty()) return 0;
    // Three lines with advance 30, ascent 20 and descent 6 are 2 * 30 + 26 = 86 high.
    return static_cast<int>(lines_.size() - 1) * advance_ + ascent_ + descent_;
}

// Fills lines greedily, one per pass, until the rest fits. An empty paragraph still pushes one
// empty line, which keeps blank lines in the text.
void TextLayout::BreakParagraph(uint32_t begin, uint32_t end, int wrapWidth) {
    const std::span<const char32_t> text(codePoints_);
    uint32_t start = begin;
    while (true) {
        const uint32_t restEnd = TrimEnd(start, end);
        const int restWidth = Measure(start, restEnd);
        if (wrapWidth <= 0 || restWidth <= wrapWidth) {
            PushLine(start, restEnd, restWidth);
            return;
        }
        // The longest start of the rest that ends at a break and fits.
        uint32_t lineEnd = start;
        uint32_t next = start;
        int lineWidth = 0;
        Break earlier;  // the fitting break before the chosen one
        for (uint32_t k = start + 1; k < end; ++k) {
            if (!MayBreakBefore(text, k)) continue;
            const uint32_t trimmed = TrimEnd(start, k);
            const int width = Measure(start, trimmed);
            if (width > wrapWidth) break;
            if (trimmed == start) continue;  // only spaces so far
            // At the first fitting break this stores next == start, so earlier.next passes start
            // only once a second break has fitted.
            earlier = {lineEnd, next, lineWidth};
            lineEnd = trimmed;
            next = k;
            lineWidth = width;
        }
        // One Chinese or Japanese character alone on the last line reads as a stray: take one
        // more character down with it.
        if (next > start && earlier.next > start && IsLoneCharacter(next, end)) {
            // Four such characters, each 10 wide, in a width of 35 would break as three and one;
            // stepping back to the earlier break gives two and two.
            lineEnd = earlier.end;
            next = earlier.next;
            lineWidth = earlier.width;
        }
        if (next == start) {
            // Stays set for the rest of this layout, even if later lines break cleanly.
            splitWord_ = true;
            // Its first word alone is wider than the line: split it between characters, one at
            // the least, so that every line moves on.
            uint32_t split = start + 1;
            while (split < end && !MaySplitBefore(text, split))
                ++split;
            lineWidth = Measure(start, split);
            // Five characters of width 10 in a width of 25 split as two, two and one. The first
            // piece is taken without a width check, so a line can end up wider than wrapWidth.
            for (uint32_t m = split + 1; m <= end; ++m) {
                if (m < end && !MaySplitBefore(text, m)) continue;
                const int width = Measure(start, m);
                if (width > wrapWidth) break;
                split = m;
                lineWidth = width;
            }
            lineEnd = split;
            next = split;
        }
        PushLine(start, lineEnd, lineWidth);
        start = next;
        // Spaces at the break belong to neither line. If nothing else is left, the paragraph ends
        // without an extra empty line.
        while (start < end && IsBreakingSpace(codePoints_[start]))
            ++start;
        if (start >= end) return;
    }
}

bool TextLayout::IsLoneCharacter(uint32_t begin, uint32_t end) const {
    end = TrimEnd(begin, end);
    if (begin >= end || !BreaksAnywhere(codePoints_[begin])) return false;
    // Combining marks count as part of the character they follow.
    uint32_t i = begin + 1;
    while (i < end && IsCombiningMark(codePoints_[i]))
        ++i;
    return i == end;
}

uint32_t TextLayout::TrimEnd(uint32_t begin, uint32_t end) const {
    while (end > begin && IsBreakingSpace(codePoints_[end - 1]))
        --end;
    return end;
}

uint32_t TextLayout::RunEnd(uint32_t begin, uint32_t end) const {
    // Needs begin < end. The result is at least begin + 1, so callers that step from run to run
    // always advance.
    uint32_t i = begin + 1;
    while (i < end && slots_[i] == slots_[begin])
        ++i;
    return i;
}

void TextLayout::EncodeRun(uint32_t begin, uint32_t end) {
    run_.clear();
    for (uint32_t i = begin; i < end; ++i)
        AppendUtf8(codePoints_[i], run_);
}

int TextLayout::Measure(uint32_t begin, uint32_t end) {
    int width = 0;
    for (uint32_t at = begin; at < end;) {
        const uint32_t runEnd = RunEnd(at, end);
        width += MeasureRun(at, runEnd);
        at = runEnd;
    }
    return width;
}

int TextLayout::MeasureRun(uint32_t begin, uint32_t end) {
    TTF_Font* font = fonts_[slots_[begin]];
    if (font == nullptr) return static_cast<int>(end - begin) * placeholder_.advance;
    EncodeRun(begin, end);
    int width = 0;
    // A run that cannot be measured counts as zero width, and layout carries on.
    if (TTF_SizeUTF8(font, run_.c_str(), &width, nullptr) != 0) return 0;
    return width;
}

void TextLayout::Draw(TextAnchor anchor, Canvas& canvas) {
    // Relies on the order of TextAnchor's values: MiddleRight is 5, giving column 2 and row 1.
    const int column = static_cast<int>(anchor) % 3;  // left, centre, right
    const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
    // Negative when the block is taller than the canvas: a block of 130 in 100 starts at -15 for
    // the middle row, so both ends are clipped.
    const int slack = canvas.height - Height();
    const int top = row == 0 ? 0 : (row == 1 ? slack / 2 : slack);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        const int baseline = top + static_cast<int>(i) * advance_ + ascent_;
        // Stopping here is valid because advance_ is never negative, so later baselines are no
        // higher.
        if (baseline - ascent_ >= canvas.height) break;  // this line and all below are clipped
        if (baseline + descent_ <= 0) continue;
        const int free = canvas.width - line.width;
        int x = column == 0 ? 0 : (column == 1 ? free / 2 : free);
        for (uint32_t at = line.begin; at < line.end;) {
            const uint32_t runEnd = RunEnd(at, line.end);
            TTF_Font* font = fonts_[slots_[at]];
            if (font == nullptr) {
                DrawPlaceholderRun(canvas, placeholder_,
                                   std::span<const char32_t>(codePoints_).subspan(at, runEnd - at), x,
                                   baseline);
            } else {
                EncodeRun(at, runEnd);
                DrawRun(canvas, font, run_.c_str(), x, baseline);
            }
            // Must follow the drawing, because MeasureRun refills run_. The last run needs no
            // measuring, as nothing comes after it.
            if (runEnd < line.end) x += MeasureRun(at, runEnd);
            at = runEnd;
        }
    }
}

}  // namespace platform::text
