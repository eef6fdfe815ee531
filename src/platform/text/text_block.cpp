// A stand-in until the fonts land: every text is an empty picture of its box.
#include "platform/text/text_block.h"

namespace platform {

TextBlock::TextBlock() = default;
TextBlock::~TextBlock() = default;

bool TextBlock::Update(std::string_view text, const TextStyle& style, int boxWidth, int boxHeight) {
    if (revision_ > 0 && text == text_ && style == style_ && boxWidth == width_ && boxHeight == height_)
        return false;
    text_ = text;
    style_ = style;
    width_ = boxWidth > 0 ? boxWidth : 0;
    height_ = boxHeight > 0 ? boxHeight : 0;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    usedFontSize_ = style.fontSize;
    ++revision_;
    return true;
}

void TextBlock::PreferredSize(std::string_view text, const TextStyle& style, int, int& width, int& height) {
    width = static_cast<int>(text.size()) * style.fontSize / 2;
    height = style.fontSize;
}

}  // namespace platform
