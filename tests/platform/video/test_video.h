#pragma once
// Writes small videos for the player's tests: mpeg4 pictures in an mp4 file, picture i filled
// with ColourOf(i) but for a white mark over its top-left quarter of each side (so that a picture
// turned over or read with the wrong row length shows), and optionally a 440 Hz sine as AAC sound over the same length.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace test {

struct VideoShape {
    int pictures = 20;
    int fps = 10;
    int width = 64;
    int height = 48;
    bool sound = false;
    bool indexFirst = false;  // the file's index before its pictures, as files made for streaming have it
};

// Neighbouring pictures differ by 11 in red and green and by 160 in blue.
inline std::array<uint8_t, 3> ColourOf(int i) {
    return {static_cast<uint8_t>(10 + 11 * (i % 21)), static_cast<uint8_t>(240 - 11 * (i % 21)),
            static_cast<uint8_t>(i % 2 == 0 ? 40 : 200)};
}

// False with a one-line `error`.
bool MakeVideo(const std::filesystem::path& file, const VideoShape& shape, std::string& error);

}  // namespace test
