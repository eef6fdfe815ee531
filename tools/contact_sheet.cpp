// Draws pictures through the engine's own decoder and drawing into one PNG, so the art can be
// looked at exactly as the game will show it (run by hand):
//
//   gloamward_contact_sheet sheet OUT.png CELL FILE...
//       every FILE fitted into a CELL x CELL square on a grey card, eight to a row
//   gloamward_contact_sheet compose OUT.png WIDTH HEIGHT FILE@X,Y,SCALE...
//       a WIDTH x HEIGHT frame with each FILE drawn in order, its top-left corner at X,Y and
//       SCALE times its own size (the first one is usually a place, scaled to fill the frame)
//
// A file that cannot be read is named on stderr and drawn as the engine's placeholder checker.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_target.h"

namespace {

constexpr int kColumns = 8;
constexpr int kGap = 8;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

Picture Load(const std::string& file) {
    Picture picture;
    std::string error;
    if (!platform::DecodeImageFile(file, picture.width, picture.height, picture.pixels, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        picture = {};
    }
    return picture;
}

platform::TextureHandle Texture(platform::RenderTarget& target, uint64_t owner, const Picture& picture) {
    return target.DynamicTexture(owner, 1, picture.width, picture.height, picture.pixels);
}

bool Save(const platform::RenderTarget& target, const std::string& out) {
    std::string error;
    if (!target.SavePng(out, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

int Sheet(const std::string& out, int cell, const std::vector<std::string>& files) {
    const int count = static_cast<int>(files.size());
    const int columns = std::min(kColumns, count);
    const int rows = (count + columns - 1) / columns;
    std::string error;
    auto target = platform::RenderTarget::CreateOffscreen(columns * (cell + kGap) + kGap,
                                                          rows * (cell + kGap) + kGap, error);
    if (!target) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    target->Clear({0.16f, 0.15f, 0.2f, 1.0f});
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(kGap + (i % columns) * (cell + kGap));
        const float y = static_cast<float>(kGap + (i / columns) * (cell + kGap));
        const auto side = static_cast<float>(cell);
        // A mid grey card, so both white and dark parts of a picture stand out from it.
        target->FillRect({x, y, side, side}, {128, 124, 136, 255});
        const Picture picture = Load(files[static_cast<size_t>(i)]);
        const float scale = picture.width > 0 ? std::min(side / static_cast<float>(picture.width),
                                                         side / static_cast<float>(picture.height))
                                              : 1.0f;
        const float w = static_cast<float>(picture.width) * scale;
        const float h = static_cast<float>(picture.height) * scale;
        target->DrawImage(Texture(*target, static_cast<uint64_t>(i), picture),
                          {x + (side - w) / 2.0f, y + (side - h) / 2.0f, picture.width > 0 ? w : side,
                           picture.width > 0 ? h : side},
                          false, false, {255, 255, 255, 255});
    }
    return Save(*target, out) ? 0 : 1;
}

int Compose(const std::string& out, int width, int height, const std::vector<std::string>& items) {
    std::string error;
    auto target = platform::RenderTarget::CreateOffscreen(width, height, error);
    if (!target) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    target->Clear({0.0f, 0.0f, 0.0f, 1.0f});
    uint64_t owner = 0;
    for (const std::string& item : items) {
        const size_t at = item.rfind('@');
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
        if (at == std::string::npos || std::sscanf(item.c_str() + at + 1, "%f,%f,%f", &x, &y, &scale) != 3) {
            std::fprintf(stderr, "%s: expected FILE@X,Y,SCALE\n", item.c_str());
            return 2;
        }
        const Picture picture = Load(item.substr(0, at));
        target->DrawImage(
            Texture(*target, owner++, picture),
            {x, y, static_cast<float>(picture.width) * scale, static_cast<float>(picture.height) * scale},
            false, false, {255, 255, 255, 255});
    }
    return Save(*target, out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "sheet")
        return Sheet(args[1], std::max(16, std::atoi(args[2].c_str())), {args.begin() + 3, args.end()});
    if (args.size() >= 5 && args[0] == "compose")
        return Compose(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()),
                       {args.begin() + 4, args.end()});
    std::fprintf(stderr,
                 "usage: gloamward_contact_sheet sheet OUT.png CELL FILE...\n"
                 "       gloamward_contact_sheet compose OUT.png WIDTH HEIGHT FILE@X,Y,SCALE...\n");
    return 2;
}
