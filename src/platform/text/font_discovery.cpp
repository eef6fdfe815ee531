/*
 * Asks fontconfig which font files to use, either for a family name or for a character. The
 * constructor builds one configuration, which both queries share and the destructor frees; when it
 * is null they find nothing. Each query fills a pattern, prepares it, asks for matches and copies
 * the strings out before freeing the result.
 */
#include "platform/text/font_discovery.h"

#include <fontconfig/fontconfig.h>

#include <array>

namespace platform::text {

namespace {

// Names that fontconfig's own configuration turns into installed families; asking for one of
// them is never "not installed".
constexpr std::array<std::string_view, 6> kGenericFamilies = {"sans-serif", "sans", "serif",
                                                              "monospace",  "mono", "system-ui"};

const FcChar8* Chars(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// Reads value number `index` of a property, or an empty string when there is none. The returned
// copy matters because fontconfig's pointer belongs to the pattern and dies with it.
std::string StringOf(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

// The pattern made ready for matching: the configuration's substitutions and the defaults
// (regular weight, upright) filled in.
void Prepare(FcConfig* config, FcPattern* pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
}

}  // namespace

FontDiscovery::FontDiscovery(const std::filesystem::path& configFile, std::string& error) {
    if (configFile.empty()) {
        config_ = FcInitLoadConfigAndFonts();
        if (config_ == nullptr) error = "fontconfig cannot load the system's font configuration";
        return;
    }
    config_ = FcConfigCreate();
    if (config_ == nullptr) {
        error = "fontconfig cannot make a configuration";
        return;
    }
    const std::string file = configFile.string();
    if (!FcConfigParseAndLoad(config_, Chars(file), FcTrue) || !FcConfigBuildFonts(config_))
        error = "fontconfig cannot read the font configuration " + file;
}

FontDiscovery::~FontDiscovery() {
    if (config_ != nullptr) FcConfigDestroy(config_);
}

FontDiscovery::Match FontDiscovery::FindFamily(std::string_view family) const {
    Match match;
    if (config_ == nullptr) return match;
    FcPattern* pattern = FcPatternCreate();
    const std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, Chars(name));
    Prepare(config_, pattern);
    FcResult result = FcResultNoMatch;
    // fontconfig answers with its nearest font even when the family is missing, so a result proves
    // nothing about the name; the comparisons below decide `exact`.
    FcPattern* found = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr) return match;
    match.file = StringOf(found, FC_FILE);
    match.family = StringOf(found, FC_FAMILY);
    // A font may carry several family names ("DejaVu Sans", "DejaVu Sans Condensed").
    for (int i = 0; !match.exact; ++i) {
        const std::string candidate = StringOf(found, FC_FAMILY, i);
        if (candidate.empty()) break;
        match.exact = FcStrCmpIgnoreCase(Chars(candidate), Chars(name)) == 0;
    }
    // Asking for "Sans" may find "DejaVu Sans", which no comparison above accepts; the generic
    // name itself makes it exact.
    for (const std::string_view generic : kGenericFamilies)
        match.exact = match.exact || FcStrCmpIgnoreCase(Chars(std::string(generic)), Chars(name)) == 0;
    FcPatternDestroy(found);
    // A generic name is marked exact whatever was found, so this keeps the rule that an exact
    // match has a file.
    if (match.file.empty()) match.exact = false;
    return match;
}

void FontDiscovery::FindFilesWith(char32_t codePoint, size_t limit, std::vector<std::string>& files) const {
    if (config_ == nullptr) return;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codePoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The pattern holds its own reference to the set, so ours can go at once.
    FcCharSetDestroy(wanted);
    Prepare(config_, pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off: trimming drops fonts whose characters earlier ones already
    // cover, which could remove usable candidates.
    FcFontSet* sorted = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (sorted == nullptr) return;
    size_t taken = 0;
    for (int i = 0; i < sorted->nfont && taken < limit; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
        // Sorting orders fonts by closeness and does not filter them, so the character is checked
        // here.
        if (!FcCharSetHasChar(has, codePoint)) continue;
        std::string file = StringOf(sorted->fonts[i], FC_FILE);
        if (file.empty()) continue;
        files.push_back(std::move(file));
        ++taken;
    }
    FcFontSetDestroy(sorted);
}

}  // namespace platform::text
