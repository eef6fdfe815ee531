#include "platform/text/text_block.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/text/font_library.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_raster.h"

namespace platform {

namespace {

// A box side beyond this is taken as this (a picture of 8192 x 8192 pixels is 256 MiB already).
constexpr int kMaxBoxSide = 8192;

// Layout takes 0 as "do not wrap", so a box without width is raised to 1 to keep wrapping on.
int WrapWidth(const TextStyle& style, int width) { return style.wrap ? std::max(width, 1) : 0; }

// Shrinking stops at this share of the largest size: below it a label is no longer read at a
// glance next to its neighbours. A share, not a pixel count, so that it holds at every scale of
// the canvas.
constexpr int kSmallestPercent = 60;

}  // namespace

int TextBlock::SmallestSize(const TextStyle& style, int largest) {
    largest = std::clamp(largest, text::kMinFontSize, text::kMaxFontSize);
    const int share = (largest * kSmallestPercent + 99) / 100;  // rounded up
    return std::clamp(style.bestFit ? std::max(style.minSize, share) : share, text::kMinFontSize, largest);
}

int TextBlock::LargestFitting(text::TextLayout& layout, const TextStyle& style, int low, int high,
                              bool inBox) const {
    // The largest size whose lines split no word (and fit the box, with `inBox`): a larger size
    // never makes the text smaller, so the sizes that fit form a run from the smallest; when none
    // does, the smallest it is.
    const int wrap = WrapWidth(style, width_);
    int size = low;
    int laidOut = 0;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        layout.Layout(middle, wrap, style.lineSpacing);
        laidOut = middle;
        if ((!inBox || layout.Fits(width_, height_)) && !layout.SplitWord()) {
            size = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    if (laidOut != size) layout.Layout(size, wrap, style.lineSpacing);
    return size;
}

TextBlock::TextBlock() : layout_(std::make_unique<text::TextLayout>()) {}
TextBlock::~TextBlock() = default;

bool TextBlock::Update(std::string_view text, const TextStyle& style, int boxWidth, int boxHeight) {
    if (revision_ > 0 && text == text_ && style == style_ && boxWidth == askedWidth_ &&
        boxHeight == askedHeight_)
        return false;
    text_ = text;
    style_ = style;
    askedWidth_ = boxWidth;
    askedHeight_ = boxHeight;
    width_ = std::max(boxWidth, 0);
    height_ = std::max(boxHeight, 0);
    if (width_ > kMaxBoxSide || height_ > kMaxBoxSide) {
        log::Warning("Text: a box of " + std::to_string(width_) + " x " + std::to_string(height_) +
                     " pixels is larger than " + std::to_string(kMaxBoxSide) +
                     " on a side; drawn clipped to " + std::to_string(kMaxBoxSide));
        width_ = std::min(width_, kMaxBoxSide);
        height_ = std::min(height_, kMaxBoxSide);
    }
    text::FontLibrary::Get().BeginRebuild();
    text::TextLayout& layout = *layout_;
    layout.SetText(text, style.font);
    const int wrap = WrapWidth(style, width_);
    int size = std::clamp(style.fontSize, text::kMinFontSize, text::kMaxFontSize);
    if (style.bestFit) {
        size = LargestFitting(layout, style, SmallestSize(style, style.maxSize),
                              std::clamp(style.maxSize, text::kMinFontSize, text::kMaxFontSize), true);
    } else {
        layout.Layout(size, wrap, style.lineSpacing);
        // A word wider than the line is shrunk to fit before it is split.
        if (layout.SplitWord()) size = LargestFitting(layout, style, SmallestSize(style, size), size, false);
    }

    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    text::Canvas canvas{pixels_, width_, height_};
    text::ClearCanvas(canvas);
    layout.Draw(style.alignment, canvas);

    usedFontSize_ = size;
    ++revision_;
    return true;
}

void TextBlock::PreferredSize(std::string_view text, const TextStyle& style, int wrapWidth, int& width,
                              int& height) {
    if (preferredWidth_ < 0 || text != preferredText_ || !(style == preferredStyle_) ||
        wrapWidth != preferredWrap_) {
        text::FontLibrary::Get().BeginRebuild();
        layout_->SetText(text, style.font);
        // Best fit plays no part here: the style's own font size is measured, and a wrap width of
        // 0 or less means unwrapped.
        layout_->Layout(style.fontSize, style.wrap && wrapWidth > 0 ? wrapWidth : 0, style.lineSpacing);
        preferredText_ = text;
        preferredStyle_ = style;
        preferredWrap_ = wrapWidth;
        preferredWidth_ = layout_->Width();
        preferredHeight_ = layout_->Height();
    }
    width = preferredWidth_;
    height = preferredHeight_;
}

}  // namespace platform
