/*
 * Keeps the process's open fonts and decides which font file draws a character. Family names lead
 * through fontconfig to face ids, which index `faces_`; opening a face at a pixel size yields the
 * font that layout measures and draws with. Answers are cached by file, family and code point,
 * failures included, so fontconfig is not asked again for the same thing. A use clock stamps fonts
 * as they are opened or reused, and BeginRebuild closes the stalest ones, so it has to run before
 * a layout collects its font pointers, not between layout and drawing.
 */
#include "platform/text/font_library.h"

#include <fontconfig/fontconfig.h>

#include "platform/core/log.h"

namespace platform::text {

namespace {

// The size fonts are opened at to ask whether they have a glyph (the answer is the same at
// every size).
constexpr int kProbeSize = 16;
// Open fonts kept beyond one rebuild; a text whose size animates opens a font per size.
constexpr size_t kMaxOpenFonts = 48;
// Fallback files tried per character before it is drawn with its text's own font.
constexpr size_t kFallbackCandidates = 4;

std::unique_ptr<FontLibrary>& Instance() {
    static std::unique_ptr<FontLibrary> instance;
    return instance;
}

bool SameFamily(std::string_view a, std::string_view b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(std::string(a).c_str()),
                              reinterpret_cast<const FcChar8*>(std::string(b).c_str())) == 0;
}

}  // namespace

FontLibrary& FontLibrary::Get() {
    std::unique_ptr<FontLibrary>& instance = Instance();
    if (instance == nullptr) instance.reset(new FontLibrary({}));
    return *instance;
}

void FontLibrary::UseConfiguration(const std::filesystem::path& configFile) {
    std::unique_ptr<FontLibrary>& instance = Instance();
    // The old library goes first, closing its fonts and shutting SDL_ttf down before the new one
    // starts it. Face ids and font pointers taken from the old one mean nothing afterwards.
    instance.reset();
    instance.reset(new FontLibrary(configFile));
}

FontLibrary::FontLibrary(const std::filesystem::path& configFile) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        WarnOnce("ttf", std::string("Text: the font renderer cannot start (") + TTF_GetError() +
                            "); texts are drawn as boxes");
    std::string error;
    discovery_ = std::make_unique<FontDiscovery>(configFile, error);
    if (!error.empty()) WarnOnce("config", "Text: " + error + "; no fonts are found");
}

FontLibrary::~FontLibrary() {
    for (Face& face : faces_) {
        for (SizedFont& sized : face.sizes)
            TTF_CloseFont(sized.font);
    }
    // Comes after the fonts are closed, since SDL_ttf must still be running to close them. It is
    // skipped when TTF_Init failed, to keep the two calls paired.
    if (ttfReady_) TTF_Quit();
}

// Evicts one font per pass by a full scan: with 50 open and a bound of 48, two passes close the
// two least recently used. Layout may exceed the bound in between; the excess is closed at the
// next call.
void FontLibrary::BeginRebuild() {
    while (openCount_ > kMaxOpenFonts) {
        Face* oldestFace = nullptr;
        size_t oldest = 0;
        for (Face& face : faces_) {
            for (size_t i = 0; i < face.sizes.size(); ++i) {
                // No two stamps are equal, because the clock advances with every one handed out.
                // The count being above the bound guarantees that some font is found.
                if (oldestFace == nullptr || face.sizes[i].lastUse < oldestFace->sizes[oldest].lastUse) {
                    oldestFace = &face;
                    oldest = i;
                }
            }
        }
        TTF_CloseFont(oldestFace->sizes[oldest].font);
        oldestFace->sizes.erase(oldestFace->sizes.begin() + static_cast<std::ptrdiff_t>(oldest));
        --openCount_;
    }
}

// Resolves a family once per spelling and remembers the outcome. A missing or broken family is
// stored with the default face, so later texts go straight to it.
int FontLibrary::FaceOfFamily(std::string_view family) {
    if (family.empty() || SameFamily(family, kDefaultFamily)) return DefaultFace();
    const std::string name(family);
    if (const auto known = faceByFamily_.find(name); known != faceByFamily_.end()) return known->second;
    const FontDiscovery::Match match = discovery_->FindFamily(name);
    int face = kPlaceholderFace;
    if (!match.exact) {
        WarnOnce("family " + name,
                 "Text: font family " + log::Quoted(name) + " is not installed; the default font stands in");
    } else {
        face = OpenableFaceOfFile(match.file);  // a file that will not open is logged by Open
    }
    if (face == kPlaceholderFace) face = DefaultFace();
    faceByFamily_.emplace(name, face);
    return face;
}

int FontLibrary::DefaultFace() {
    if (defaultKnown_) return defaultFace_;
    // Set before the search, so that a failed one is remembered too and `defaultFace_` stays the
    // placeholder.
    defaultKnown_ = true;
    const FontDiscovery::Match match = discovery_->FindFamily(kDefaultFamily);
    if (match.file.empty()) {
        WarnOnce("no fonts", "Text: no font is installed (fontconfig finds none); texts are drawn as boxes");
        return defaultFace_;
    }
    if (!match.exact)
        WarnOnce("default", "Text: the default font family " + log::Quoted(kDefaultFamily) +
                                " is not installed; " + log::Quoted(match.family) + " stands in");
    defaultFace_ = OpenableFaceOfFile(match.file);
    if (defaultFace_ == kPlaceholderFace)
        WarnOnce("no fonts", "Text: no font can be opened; texts are drawn as boxes");
    return defaultFace_;
}

// Tries the text's own face, then the cached answer, then fallbacks already in use, and last
// fontconfig. Reusing known fallbacks first spares a search and keeps the number of fonts small.
int FontLibrary::FaceFor(int primary, char32_t codePoint) {
    if (primary == kPlaceholderFace) return primary;
    if (TTF_Font* own = Open(primary, kProbeSize); own != nullptr && TTF_GlyphIsProvided32(own, codePoint))
        return primary;
    // The cache is keyed by code point alone, whichever face asked. A stored placeholder means
    // that no fallback has the glyph, and the caller's own face is returned.
    if (const auto known = fallbackFor_.find(codePoint); known != fallbackFor_.end())
        return known->second == kPlaceholderFace ? primary : known->second;

    int found = kPlaceholderFace;
    for (size_t i = 0; i < fallbacks_.size() && found == kPlaceholderFace; ++i) {
        TTF_Font* font = Open(fallbacks_[i], kProbeSize);
        if (font != nullptr && TTF_GlyphIsProvided32(font, codePoint)) found = fallbacks_[i];
    }
    if (found == kPlaceholderFace) {
        std::vector<std::string> files;
        discovery_->FindFilesWith(codePoint, kFallbackCandidates, files);
        for (const std::string& file : files) {
            const int face = FaceOfFile(file);
            // The primary face was already found to lack the glyph, so it is not probed again.
            TTF_Font* font = face == primary ? nullptr : Open(face, kProbeSize);
            if (font != nullptr && TTF_GlyphIsProvided32(font, codePoint)) {
                found = face;
                fallbacks_.push_back(face);
                break;
            }
        }
    }
    // Stored even when nothing was found, so a character without a font costs one search in all.
    fallbackFor_.emplace(codePoint, found);
    return found == kPlaceholderFace ? primary : found;
}

// Returns the cached font for this size or opens one, stamping it as just used either way. The
// font stays the library's, so callers must not close it.
TTF_Font* FontLibrary::Open(int face, int size) {
    if (face < 0 || static_cast<size_t>(face) >= faces_.size()) return nullptr;
    if (faces_[face].broken || !ttfReady_) return nullptr;
    for (SizedFont& sized : faces_[face].sizes) {
        if (sized.size == size) {
            sized.lastUse = ++useClock_;
            return sized.font;
        }
    }
    TTF_Font* font = TTF_OpenFont(faces_[face].file.c_str(), size);
    if (font == nullptr) {
        // One failure at any size marks the whole face, and later calls return nullptr for every
        // size, including those opened before.
        faces_[face].broken = true;
        WarnOnce("file " + faces_[face].file, "Text: font file " + log::Quoted(faces_[face].file) +
                                                  " cannot be opened (" + TTF_GetError() + ")");
        return nullptr;
    }
    faces_[face].sizes.push_back({size, font, ++useClock_});
    ++openCount_;
    return font;
}

// The reference points into `faces_` and may dangle once a new face is added; copy the string to
// keep it.
const std::string& FontLibrary::FileOf(int face) const {
    static const std::string none;
    return face < 0 || static_cast<size_t>(face) >= faces_.size() ? none : faces_[face].file;
}

int FontLibrary::FaceOfFile(const std::string& file) {
    if (const auto known = faceByFile_.find(file); known != faceByFile_.end()) return known->second;
    // The id is the index the new entry will get. `faces_` only ever grows, which keeps ids
    // stable.
    const int face = static_cast<int>(faces_.size());
    faces_.push_back({file, false, {}});
    faceByFile_.emplace(file, face);
    return face;
}

// Tests a file by really opening it at the probe size. That font stays open, counts towards the
// bound, and serves later glyph checks.
int FontLibrary::OpenableFaceOfFile(const std::string& file) {
    const int face = FaceOfFile(file);
    return Open(face, kProbeSize) != nullptr ? face : kPlaceholderFace;
}

// The key decides, not the message: both "no fonts" warnings share one key, so only the first is
// logged.
void FontLibrary::WarnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) log::Warning(message);
}

}  // namespace platform::text
