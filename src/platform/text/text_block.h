#pragma once
// `TextBlock`: one text laid out in a box and rasterised into white, alpha-covered RGBA pixels of
// the box's size. The drawer tints them with the text's colour, so a colour change costs nothing,
// and the picture is made again only when the text, its style or its box change.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace text {
class TextLayout;
}

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    std::string font;   // a font family found through fontconfig; empty: the default font
    int fontSize = 24;  // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // wrap words at the box's width
    // The largest size in [minSize, maxSize] whose lines fit the box without splitting a word,
    // but never below 60 % of maxSize, where a shorter text is wanted instead.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;
    bool operator==(const TextStyle&) const = default;
};

class TextBlock {
  public:
    TextBlock();
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Lays out and rasterises again only when text, style or box differ from the last call;
    // answers true when it did.
    bool Update(std::string_view text, const TextStyle& style, int boxWidth, int boxHeight);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rows from the top, four bytes per pixel in R, G, B, A order.
    std::span<const uint8_t> Pixels() const { return pixels_; }
    // Grows with every rebuild; 1 after the first.
    uint32_t Revision() const { return revision_; }
    // The size best fit chose (or the style's size, or less where a word was wider than the box).
    int UsedFontSize() const { return usedFontSize_; }
    // The smallest size shrinking may reach for a text of `largest` pixels in `style`.
    static int SmallestSize(const TextStyle& style, int largest);
    // The size the text wants (content-size fitting and layouts): unwrapped, or wrapped at
    // `wrapWidth` when it is above 0.
    void PreferredSize(std::string_view text, const TextStyle& style, int wrapWidth, int& width, int& height);

  private:
    int LargestFitting(text::TextLayout& layout, const TextStyle& style, int low, int high, bool inBox) const;

    std::unique_ptr<text::TextLayout> layout_;
    std::string text_;
    TextStyle style_;
    int askedWidth_ = 0;  // the box as given, which the next call is compared with
    int askedHeight_ = 0;
    int width_ = 0;  // the picture's, the box made fit for drawing
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t revision_ = 0;
    int usedFontSize_ = 0;
    // The last PreferredSize question and its answer: layouts ask every frame.
    std::string preferredText_;
    TextStyle preferredStyle_;
    int preferredWrap_ = 0;
    int preferredWidth_ = -1;  // below 0: not asked yet
    int preferredHeight_ = 0;
};

}  // namespace platform
