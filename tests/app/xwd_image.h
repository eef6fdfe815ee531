#pragma once
// Reads the window dumps that `xwd` writes (X's XWD format, version 7): the true-colour images of
// 24 or 32 bits per pixel that an X display of depth 24 gives. Enough for a test to look at what
// a window shows.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gloamward::app {

struct XwdImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, rows from the top

    uint32_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
    }
};

// False with a one-line `error` for a file that is not such a dump.
inline bool ReadXwd(const std::string& file, XwdImage& image, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr size_t kHeaderWords = 25;
    if (bytes.size() < kHeaderWords * 4) {
        error = file + ": too short for a window dump";
        return false;
    }
    // The header is 25 big-endian 32-bit words.
    const auto word = [&](size_t index) {
        const uint8_t* p = &bytes[index * 4];
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    };
    const uint32_t headerSize = word(0);
    const uint32_t version = word(1);
    const uint32_t format = word(2);
    const uint32_t width = word(4);
    const uint32_t height = word(5);
    const uint32_t byteOrder = word(7);  // 0: least significant byte first
    const uint32_t bitsPerPixel = word(11);
    const uint32_t bytesPerLine = word(12);
    const uint32_t masks[3] = {word(14), word(15), word(16)};
    const uint32_t colours = word(19);
    const size_t bytesPerPixel = bitsPerPixel / 8;
    if (version != 7 || format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 ||
        height == 0 || width > 16384 || height > 16384 || bytesPerLine < width * bytesPerPixel) {
        error = file + ": not a true-colour window dump (version " + std::to_string(version) + ", " +
                std::to_string(bitsPerPixel) + " bits per pixel)";
        return false;
    }
    const size_t start = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12;
    if (bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) {
        error = file + ": the image is cut short";
        return false;
    }
    const auto channel = [](uint32_t value, uint32_t mask) {
        if (mask == 0) return 0u;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0)
            ++shift;
        return ((value & mask) >> shift) & 0xffu;
    };
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &bytes[start + static_cast<size_t>(y) * bytesPerLine + x * bytesPerPixel];
            uint32_t value = 0;
            for (size_t b = 0; b < bytesPerPixel; ++b) {
                const size_t index = byteOrder == 0 ? bytesPerPixel - 1 - b : b;
                value = value << 8 | p[index];
            }
            image.pixels[static_cast<size_t>(y) * width + x] =
                channel(value, masks[0]) << 16 | channel(value, masks[1]) << 8 | channel(value, masks[2]);
        }
    }
    return true;
}

}  // namespace gloamward::app
