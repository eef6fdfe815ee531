#pragma once
// `FontLibrary`: the process's fonts. It finds font files through fontconfig (font_discovery.h),
// opens each file once per pixel size and keeps it open, and says which font draws a character:
// the text's own font when it has the glyph, otherwise a fallback font that has it.
//
// Fonts are named by face ids, stable for the library's life: an index per font file, or
// kPlaceholderFace when nothing could be opened (such text is drawn as hollow boxes). A
// `TTF_Font*` it hands out stays valid until the next BeginRebuild; only that call closes fonts.
//
// Faults are logged once per name (a family not installed, a file that will not open), and the
// default font stands in; nothing throws. Main thread only, like all drawing.

#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text/font_discovery.h"

namespace platform::text {

inline constexpr int kPlaceholderFace = -1;
// The family an empty TextStyle::font names: a typeface made for children learning to read.
inline constexpr std::string_view kDefaultFamily = "Andika";

class FontLibrary {
  public:
    // The library, made on first use over the system's fonts.
    static FontLibrary& Get();
    // Replaces the library with one over the fonts that the fontconfig file `configFile` names
    // (the system's when empty), every font and every cached answer dropped. For tests that
    // need a machine with other fonts, or none at all.
    static void UseConfiguration(const std::filesystem::path& configFile);

    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Called before a text is laid out: closes the least recently used fonts beyond a bound.
    void BeginRebuild();
    // The face of `family` (empty: the default), the default's when that family is missing or
    // broken, kPlaceholderFace when not even the default opens.
    int FaceOfFamily(std::string_view family);
    // The face that draws `codePoint` in a text whose own face is `primary`: `primary` when it
    // has the glyph, else a fallback that has it, else `primary` (its missing-glyph mark).
    int FaceFor(int primary, char32_t codePoint);
    // `face` at `size` pixels, or nullptr when its file will not open (logged once).
    TTF_Font* Open(int face, int size);
    // The file behind a face (empty for the placeholder).
    const std::string& FileOf(int face) const;

  private:
    explicit FontLibrary(const std::filesystem::path& configFile);
    int FaceOfFile(const std::string& file);
    int OpenableFaceOfFile(const std::string& file);
    int DefaultFace();
    void WarnOnce(const std::string& key, const std::string& message);

    struct SizedFont {
        int size = 0;
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    struct Face {
        std::string file;
        bool broken = false;  // the file would not open; never tried again
        std::vector<SizedFont> sizes;
    };

    std::unique_ptr<FontDiscovery> discovery_;
    bool ttfReady_ = false;
    std::vector<Face> faces_;
    std::unordered_map<std::string, int> faceByFile_;
    std::unordered_map<std::string, int> faceByFamily_;
    bool defaultKnown_ = false;
    int defaultFace_ = kPlaceholderFace;
    // Fallback faces in the order they were first needed; asked before fontconfig is.
    std::vector<int> fallbacks_;
    // Code points no primary face had: the face that has them, or kPlaceholderFace for none.
    std::unordered_map<char32_t, int> fallbackFor_;
    std::unordered_set<std::string> warned_;
    uint64_t useClock_ = 0;
    size_t openCount_ = 0;
};

}  // namespace platform::text
