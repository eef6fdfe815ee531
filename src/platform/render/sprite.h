#pragma once
// `Sprite`: an image to draw, decoded into RGBA pixels when first needed. Loaded through Resources
// from ".png" and ".svg" files (an SVG is drawn at the size it declares), or from any file with
// FromFile.
//
// Loading reads only the size (a PNG's header, an SVG root's width and height or viewBox), so a
// run that never draws never rasterises its art; the pixels are decoded once, by the first
// Pixels(), Broken() or Decode(). A file refused at loading (image_decode.h says what is read and
// within which bounds) is broken at once. Decoded pixels are paid for from the budget of all
// loaded pictures (picture_budget.h) until the sprite is destroyed.
//
// A file that is missing or cannot be decoded makes a broken sprite, which logs one line naming
// the file when the decode fails and is drawn as a magenta-and-white checker of kBrokenSize pixels,
// so a fault is seen on screen and the frame goes on. Width() and Height() answer the declared
// size until then, and kBrokenSize after a failed decode.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/image_decode.h"
#include "platform/render/picture_budget.h"

namespace platform {

class Sprite final : public Object {
  public:
    static constexpr int kBrokenSize = 64;

    // `key` names the image in the texture cache (its resource path, or the file's path).
    static std::unique_ptr<Sprite> FromFile(const std::filesystem::path& file, std::string key);

    const std::string& Key() const { return key_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Decodes the pixels if that has not been tried yet; true when the sprite has them.
    bool Decode() const;
    bool Broken() const { return !Decode(); }
    // Why the decode failed (one line, no path); empty while it has not.
    const std::string& Fault() const { return fault_; }
    // Rows from the top, four bytes per pixel in R, G, B, A order; empty when broken.
    const std::vector<uint8_t>& Pixels() const {
        Decode();
        return pixels_;
    }

  private:
    std::string key_;
    std::filesystem::path file_;
    // The decode is deferred, not part of the value: const readers may trigger it. A sprite not
    // made from a file has nothing to decode: it is broken from the start.
    mutable bool decoded_ = true;
    mutable int width_ = kBrokenSize;
    mutable int height_ = kBrokenSize;
    mutable std::vector<uint8_t> pixels_;
    mutable PictureBudget::Reservation reservation_;
    mutable std::string fault_;
};

}  // namespace platform
