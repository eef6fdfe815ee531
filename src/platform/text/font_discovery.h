#pragma once
// Finding font files through fontconfig: by family name, and by a character a font must have.
// Only the font library (font_library.h) asks; nothing here opens a font.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct _FcConfig;

namespace platform::text {

class FontDiscovery {
  public:
    // Over the system's fonts, or over those that the fontconfig file `configFile` names when it
    // is given. An unreadable configuration leaves `error` set and finds no fonts.
    explicit FontDiscovery(const std::filesystem::path& configFile, std::string& error);
    ~FontDiscovery();
    FontDiscovery(const FontDiscovery&) = delete;
    FontDiscovery& operator=(const FontDiscovery&) = delete;

    struct Match {
        std::string file;    // empty: no font at all
        std::string family;  // the family of what was found
        bool exact = false;  // the family asked for (or a generic name fontconfig resolves)
    };
    // The regular face of `family`, or the font fontconfig thinks closest to it.
    Match FindFamily(std::string_view family) const;
    // The files of fonts that have `codePoint`, best first, at most `limit` of them.
    void FindFilesWith(char32_t codePoint, size_t limit, std::vector<std::string>& files) const;

  private:
    _FcConfig* config_ = nullptr;
};

}  // namespace platform::text
