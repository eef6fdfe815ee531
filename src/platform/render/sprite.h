#pragma once
// `Sprite`: an image to draw, decoded once into RGBA pixels. Loaded through Resources from ".png"
// and ".svg" files (an SVG is drawn at the size it declares), or from any file with FromFile.
//
// A file that is missing or cannot be decoded still makes a sprite: a broken one, which logs one
// line naming the file when it is made and is drawn as a magenta-and-white checker of
// kBrokenSize pixels, so a fault is seen on screen and the frame goes on.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Sprite final : public Object {
  public:
    static constexpr int kBrokenSize = 64;

    // `key` names the image in the texture cache (its resource path, or the file's path).
    static std::unique_ptr<Sprite> FromFile(const std::filesystem::path& file, std::string key);

    const std::string& Key() const { return key_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Broken() const { return pixels_.empty(); }
    // Rows from the top, four bytes per pixel in R, G, B, A order; empty when broken.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

  private:
    std::string key_;
    int width_ = kBrokenSize;
    int height_ = kBrokenSize;
    std::vector<uint8_t> pixels_;
};

}  // namespace platform
