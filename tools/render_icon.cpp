// Renders the game's SVG icon as the square PNG sizes that desktops ask for, through the engine's
// own decoder and drawing (the build runs it; the PNGs are never committed):
//
//   gloamward_render_icon ICON.svg OUTDIR SIZE...
//       writes OUTDIR/SIZExSIZE.png for every SIZE
//
// The rasteriser draws an SVG at the size its root element states, so each size is drawn from a
// copy whose width and height say SIZE: small sizes come out sharp, not shrunk from a large one.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/render_target.h"

namespace {

constexpr int kLargest = 1024;

// The SVG text with the root element's width and height set to `size` (the viewBox scales it).
bool Resized(const std::string& svg, int size, std::string& out) {
    const std::size_t start = svg.find("<svg");
    const std::size_t end = start == std::string::npos ? start : svg.find('>', start);
    if (end == std::string::npos) return false;
    std::string root = svg.substr(start, end - start);
    const std::string side = "\"" + std::to_string(size) + "\"";
    const std::regex width(R"(\swidth="[^"]*")");
    const std::regex height(R"(\sheight="[^"]*")");
    if (!std::regex_search(root, width) || !std::regex_search(root, height) ||
        root.find("viewBox") == root.npos) {
        return false;
    }
    root = std::regex_replace(root, width, " width=" + side);
    root = std::regex_replace(root, height, " height=" + side);
    out = svg.substr(0, start) + root + svg.substr(end);
    return true;
}

bool Render(const std::string& svg, int size, const std::filesystem::path& out, std::string& error) {
    std::string resized;
    if (!Resized(svg, size, resized)) {
        error = "the icon's root <svg> needs width, height and viewBox";
        return false;
    }
    const std::filesystem::path scratch = out.string() + ".svg";
    std::ofstream(scratch, std::ios::binary) << resized;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    const bool decoded = platform::DecodeImageFile(scratch, width, height, pixels, error);
    std::filesystem::remove(scratch);
    if (!decoded) return false;
    auto target = platform::RenderTarget::CreateOffscreen(size, size, error);
    if (!target) return false;
    // Transparent ink: the icon's outer edges are ink, so their soft pixels blend toward it and
    // no dark or light fringe appears on any panel.
    target->Clear({43.0f / 255.0f, 34.0f / 255.0f, 69.0f / 255.0f, 0.0f});
    const platform::TextureHandle texture = target->DynamicTexture(1, 1, width, height, pixels);
    const auto side = static_cast<float>(size);
    target->DrawImage(texture, {0.0f, 0.0f, side, side}, false, false, {255, 255, 255, 255});
    return target->SavePng(out, error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: gloamward_render_icon ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream svg;
    svg << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "gloamward_render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > kLargest) {
            std::fprintf(stderr, "gloamward_render_icon: size '%s' is not 1 to %d\n", argv[i], kLargest);
            return 2;
        }
        std::string error;
        const std::filesystem::path out =
            folder / (std::to_string(size) + "x" + std::to_string(size) + ".png");
        if (!Render(svg.str(), size, out, error)) {
            std::fprintf(stderr, "gloamward_render_icon: %s: %s\n", out.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
