// The ghost pictures tell the kinds apart for a child who cannot name colours, or cannot see some
// of them: every two silhouettes differ in shape, and the main colours stay apart for eyes
// without red or without green cones. Beside them, the rest of the art keeps to what the game's
// SVG rasteriser draws, and its pictures fit where the scenes put them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "param_names.h"
#include "platform/render/render_target.h"

namespace {

const std::filesystem::path kArt = std::filesystem::path(GLOAMWARD_CONTENT_DIR) / "resources/Art";

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t Alpha(int x, int y) const { return rgba[static_cast<size_t>((y * width + x) * 4 + 3)]; }
};
using Ghost = Picture;

// Every SVG file below `folder` (and its subfolders when `recursive`), in path order.
std::vector<std::filesystem::path> SvgFiles(const std::filesystem::path& folder, bool recursive) {
    std::vector<std::filesystem::path> files;
    const auto add = [&](const std::filesystem::directory_entry& entry) {
        if (entry.path().extension() == ".svg") files.push_back(entry.path());
    };
    if (recursive) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            add(entry);
    } else {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            add(entry);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The picture as the game decodes it, named by its file's stem.
Picture Decode(const std::filesystem::path& file) {
    Picture picture;
    picture.name = file.stem().string();
    std::string error;
    EXPECT_TRUE(platform::DecodeImageFile(file, picture.width, picture.height, picture.rgba, error))
        << file << ": " << error;
    return picture;
}

// Every ghost picture, in name order.
std::vector<Ghost> LoadGhosts() {
    std::vector<Ghost> ghosts;
    for (const auto& file : SvgFiles(kArt / "Ghosts", false))
        ghosts.push_back(Decode(file));
    return ghosts;
}

// A pixel belongs to the silhouette when it is at least half opaque.
std::vector<bool> Silhouette(const Ghost& ghost) {
    std::vector<bool> mask(ghost.rgba.size() / 4);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = ghost.rgba[i * 4 + 3] >= 128;
    return mask;
}

double IntersectionOverUnion(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t both = 0;
    size_t either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

using Rgb = std::array<double, 3>;

double Linear(double srgb) { return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4); }

double RelativeLuminance(const Rgb& linear) {
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

// Eyes and outlines are drawn in a dark ink (and so is the big hat): darker than this, a pixel is
// a feature, not the ghost's own colour.
constexpr double kInkLuminance = 0.08;

// The ghost's main colour, in linear RGB: the commonest fully opaque colour that is not ink. The
// bodies are flat fills, so this is the fill itself.
Rgb MainColour(const Ghost& ghost) {
    std::map<uint32_t, int> counts;
    for (size_t i = 0; i + 3 < ghost.rgba.size(); i += 4) {
        if (ghost.rgba[i + 3] != 255) continue;
        const Rgb linear{Linear(ghost.rgba[i] / 255.0), Linear(ghost.rgba[i + 1] / 255.0),
                         Linear(ghost.rgba[i + 2] / 255.0)};
        if (RelativeLuminance(linear) < kInkLuminance) continue;
        ++counts[(uint32_t{ghost.rgba[i]} << 16) | (uint32_t{ghost.rgba[i + 1]} << 8) | ghost.rgba[i + 2]];
    }
    uint32_t commonest = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            commonest = colour;
            most = count;
        }
    }
    return {Linear(((commonest >> 16) & 0xff) / 255.0), Linear(((commonest >> 8) & 0xff) / 255.0),
            Linear((commonest & 0xff) / 255.0)};
}

// CIE L*a*b* (D65) of a linear RGB colour, where a distance of about 2 is just noticeable.
Rgb Lab(const Rgb& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

struct Vision {
    const char* name;
    // Applied to linear RGB (Machado, Oliveira and Fernandes 2009, at full severity).
    std::array<Rgb, 3> matrix;
};

Rgb Seen(const Vision& vision, const Rgb& c) {
    Rgb seen{};
    for (size_t row = 0; row < 3; ++row) {
        const Rgb& m = vision.matrix[row];
        seen[row] = std::clamp(m[0] * c[0] + m[1] * c[1] + m[2] * c[2], 0.0, 1.0);
    }
    return seen;
}

// Shared by both ghosts, at most this part of their combined area. A kind that were another in a
// new colour shares all of it, one that were another at nine tenths of its size about 0.8, one
// that only added a detail to another's body (ears, a brim) more still: below this bound, every
// pair differs by much more than a detail.
constexpr double kMaxSilhouetteOverlap = 0.7;

// Two colours this far apart in L*a*b* are told apart at a glance, not only side by side.
constexpr double kMinColourDistance = 12.0;

TEST(GhostSilhouettes, EveryTwoKindsDifferInShape) {
    const std::vector<Ghost> ghosts = LoadGhosts();
    ASSERT_GE(ghosts.size(), 8u);
    std::vector<std::vector<bool>> masks;
    for (const Ghost& ghost : ghosts) {
        // One canvas for every kind, so that they swap in place and their masks line up.
        ASSERT_EQ(ghost.width, ghosts.front().width) << ghost.name;
        ASSERT_EQ(ghost.height, ghosts.front().height) << ghost.name;
        masks.push_back(Silhouette(ghost));
    }
    for (size_t a = 0; a < ghosts.size(); ++a) {
        for (size_t b = a + 1; b < ghosts.size(); ++b) {
            EXPECT_LT(IntersectionOverUnion(masks[a], masks[b]), kMaxSilhouetteOverlap)
                << ghosts[a].name << " and " << ghosts[b].name;
        }
    }
}

TEST(GhostSilhouettes, EveryGhostKeepsAClearMarginOnItsCanvas) {
    constexpr int kMargin = 4;
    for (const Ghost& ghost : LoadGhosts()) {
        int stray = 0;
        for (int y = 0; y < ghost.height; ++y) {
            for (int x = 0; x < ghost.width; ++x) {
                const bool edge =
                    x < kMargin || y < kMargin || x >= ghost.width - kMargin || y >= ghost.height - kMargin;
                stray += edge && ghost.Alpha(x, y) != 0;
            }
        }
        EXPECT_EQ(stray, 0) << ghost.name << " touches the edge of its canvas";
    }
}

class GhostColours : public ::testing::TestWithParam<Vision> {};

TEST_P(GhostColours, MainColoursStayApart) {
    const std::vector<Ghost> ghosts = LoadGhosts();
    std::vector<Rgb> seen;
    for (const Ghost& ghost : ghosts)
        seen.push_back(Lab(Seen(GetParam(), MainColour(ghost))));
    for (size_t a = 0; a < ghosts.size(); ++a) {
        for (size_t b = a + 1; b < ghosts.size(); ++b) {
            const double distance =
                std::hypot(seen[a][0] - seen[b][0], seen[a][1] - seen[b][1], seen[a][2] - seen[b][2]);
            EXPECT_GT(distance, kMinColourDistance) << ghosts[a].name << " and " << ghosts[b].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Eyes, GhostColours,
                         ::testing::Values(Vision{"full colour", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
                                           Vision{"no red cones",
                                                  {{{0.152286, 1.052583, -0.204868},
                                                    {0.114503, 0.786281, 0.099216},
                                                    {-0.003882, -0.048116, 1.051998}}}},
                                           Vision{"no green cones",
                                                  {{{0.367322, 0.860646, -0.227968},
                                                    {0.280085, 0.672501, 0.047413},
                                                    {-0.011820, 0.042940, 0.968881}}}}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool AnyOpaque(const Picture& picture) {
    for (size_t i = 3; i < picture.rgba.size(); i += 4) {
        if (picture.rgba[i] == 255) return true;
    }
    return false;
}

// Hand-written vector art stays this small; a picture past it has grown an embedded bitmap or
// machine-made paths.
constexpr size_t kMaxSvgBytes = 16 * 1024;

TEST(ArtPictures, EveryPictureUsesOnlyWhatTheRasteriserDraws) {
    // The rasteriser skips these without a word, so a picture using one would look wrong, not fail.
    const std::vector<std::string> unsupported = {
        "<text",  "<filter", "<mask", "<clipPath",  "<use",  "<image",
        "<style", "class=",  "mask=", "clip-path=", "data:", "filter="};
    const std::regex paint(R"(url\(#([^)]+)\))");
    const std::vector<std::filesystem::path> files = SvgFiles(kArt, true);
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const std::string text = ReadText(file);
        EXPECT_LE(text.size(), kMaxSvgBytes) << file;
        for (const std::string& word : unsupported)
            EXPECT_EQ(text.find(word), std::string::npos) << file << " uses " << word;
        // A gradient is found only when it is defined before the first shape that paints with it.
        for (std::sregex_iterator it(text.begin(), text.end(), paint), end; it != end; ++it) {
            const size_t defined = text.find("id=\"" + (*it)[1].str() + "\"");
            EXPECT_LT(defined, static_cast<size_t>(it->position()))
                << file << " paints with #" << (*it)[1] << " before defining it";
        }
        EXPECT_TRUE(AnyOpaque(Decode(file))) << file << " draws nothing solid";
    }
}

// A hiding place's two pictures swap in place, and the smaller side of either is at least 12 % of
// a 1080-pixel-high screen, the size a small finger finds.
constexpr int kMinHidingPlaceSide = 130;

TEST(ArtPictures, HidingPlacesOpenInPlaceAndFitAFinger) {
    int pairs = 0;
    for (const auto& closedFile : SvgFiles(kArt / "HidingPlaces", true)) {
        const std::string stem = closedFile.stem().string();
        if (!stem.ends_with("-closed")) {
            EXPECT_TRUE(stem.ends_with("-open")) << closedFile << " is neither -closed nor -open";
            continue;
        }
        const auto openFile = closedFile.parent_path() /
                              (stem.substr(0, stem.size() - std::string("-closed").size()) + "-open.svg");
        ASSERT_TRUE(std::filesystem::exists(openFile)) << closedFile << " has no open picture";
        const Picture closed = Decode(closedFile);
        const Picture open = Decode(openFile);
        EXPECT_EQ(open.width, closed.width) << openFile;
        EXPECT_EQ(open.height, closed.height) << openFile;
        EXPECT_GE(std::min(closed.width, closed.height), kMinHidingPlaceSide) << closedFile;
        EXPECT_NE(open.rgba, closed.rgba) << openFile << " looks just like the closed one";
        ++pairs;
    }
    EXPECT_GE(pairs, 12);
}

TEST(ArtPictures, BackgroundsCoverTheWholeScreen) {
    std::vector<std::filesystem::path> backgrounds = SvgFiles(kArt / "Places", false);
    backgrounds.push_back(kArt / "Closing/Celebration.svg");
    ASSERT_GE(backgrounds.size(), 5u);
    for (const auto& file : backgrounds) {
        const Picture picture = Decode(file);
        ASSERT_EQ(picture.width, 1920) << file;
        ASSERT_EQ(picture.height, 1080) << file;
        int seeThrough = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x)
                seeThrough += picture.Alpha(x, y) != 255;
        }
        EXPECT_EQ(seeThrough, 0) << file << " lets the frame behind it show";
    }
}

TEST(ArtPictures, CurtainHalvesCloseTheScreenTogether) {
    const Picture left = Decode(kArt / "Transition/CurtainLeft.svg");
    const Picture right = Decode(kArt / "Transition/CurtainRight.svg");
    ASSERT_EQ(left.height, 1080);
    ASSERT_EQ(right.height, 1080);
    ASSERT_GT(left.width + right.width, 1920) << "the halves must overlap where they meet";
    // Placed at the two sides of the screen, they leave no gap above the fringe.
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 1920; ++x) {
            const bool covered = (x < left.width && left.Alpha(x, y) == 255) ||
                                 (x >= 1920 - right.width && right.Alpha(x - (1920 - right.width), y) == 255);
            ASSERT_TRUE(covered) << "a gap at " << x << ", " << y;
        }
    }
}

}  // namespace
