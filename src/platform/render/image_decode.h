#pragma once
// Reading picture files: PNG and SVG, the formats the game ships, each matched to its file's name
// (".png", ".svg") and to its own signature before any decoder sees it. A file is read in two
// steps: PictureFile::Open reads only what fixes the decoded size (a PNG's header, a screened SVG
// text, see svg_screen.h) and refuses a picture beyond the bounds below; Decode then decodes it.
// Sprites reserve the decoded bytes from the budget of all loaded pictures (picture_budget.h)
// between the two.
//
// The bounds come from the shipped art: its largest picture is a 1920 by 1080 backdrop (2 million
// pixels, 8 MB decoded). A picture may have up to 16 million pixels (64 MB decoded, eight times
// that backdrop) and no side above 8192 pixels, twice a 4K screen's width.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

inline constexpr int kLargestPictureSide = 8192;
inline constexpr int64_t kLargestPicturePixels = 4096 * 4096;

// Whether a picture of `width` by `height` pixels is within the bounds; false with a one-line
// `error` saying which bound it passes.
bool PictureSizeAllowed(int64_t width, int64_t height, std::string& error);

class PictureFile {
  public:
    enum class Format { Png, Svg };

    // Checks `file` (its name, its signature, its declared size) without decoding it; false with a
    // one-line `error` (no path in it).
    bool Open(const std::filesystem::path& file, std::string& error);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The bytes Decode fills: four per pixel.
    size_t DecodedBytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
    // Decodes the opened file into Height() rows of Width() RGBA pixels from the top; false with a
    // one-line `error`.
    bool Decode(std::vector<uint8_t>& pixels, std::string& error) const;

  private:
    std::filesystem::path file_;
    Format format_ = Format::Png;
    std::string svgText_;  // the screened document, for the rasteriser
    int width_ = 0;
    int height_ = 0;
};

// Opens and decodes a PNG or SVG file in one step; false with a one-line `error`.
bool DecodeImageFile(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& pixels,
                     std::string& error);

// The pixel size a PNG or SVG file will decode to, read without decoding it (PictureFile::Open);
// false when the file is refused.
bool ReadDeclaredImageSize(const std::filesystem::path& file, int& width, int& height);

}  // namespace platform
