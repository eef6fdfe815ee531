/*
 * Creates sprites from image files and puts off the costly decoding. FromFile asks
 * ReadDeclaredImageSize for the size, which tries a PNG header first and then the text of an SVG.
 * Those parsers accept only sizes they can read exactly and answer false otherwise, and FromFile
 * then decodes at once. Decode runs at most once per sprite and leaves either pixels or the broken
 * state, in which the pixels are empty and the size is kBrokenSize.
 */
#include "platform/render/sprite.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "platform/render/render_target.h"

namespace platform {
namespace {

// Larger declared sizes are left to the decoder to accept or refuse.
constexpr double kLargestDeclaredSide = 16384;

std::unique_ptr<Object> LoadResource(const std::filesystem::path& file, std::string_view resourcePath,
                                     std::string& error) {
    std::unique_ptr<Sprite> sprite = Sprite::FromFile(file, std::string(resourcePath));
    // A content check needs the real answer now, so the image is decoded here and a bad one fails
    // the load. Otherwise it would become a placeholder when first used.
    if (CheckingContent() && !sprite->Decode()) {
        error = "not a readable image";
        return nullptr;
    }
    return sprite;
}

// The initialiser runs for its side effect, adding both extensions before any code here is called.
const bool registeredLoaders = [] {
    Resources::AddLoader(".png", &LoadResource);
    Resources::AddLoader(".svg", &LoadResource);
    return true;
}();

// A PNG starts with an 8 byte signature, then a 4 byte length, the name IHDR at 12, the width at
// 16 and the height at 20, so 24 bytes are enough.
bool PngSize(std::string_view head, int& width, int& height) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (head.size() < 24 || head.substr(0, 8) != kSignature || head.substr(12, 4) != "IHDR") return false;
    // The bytes 0, 0, 1, 0 give 256. The cast to an unsigned byte stops values above 127 from
    // being sign-extended where char is signed.
    const auto bigEndian = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<uint8_t>(head[at + i]);
        return value;
    };
    const uint32_t w = bigEndian(16);
    const uint32_t h = bigEndian(20);
    if (w == 0 || h == 0 || w > kLargestDeclaredSide || h > kLargestDeclaredSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A whole, positive number of pixels; anything else (units, fractions, percentages) is left to the
// decoder, which alone knows how it would round or scale them.
std::optional<int> WholePixels(std::string_view text) {
    text = Trimmed(text);
    if (text.ends_with("px")) text.remove_suffix(2);
    // Read as a double so that "24.0" passes as 24. "24.5" fails the floor test, and "50%" fails
    // because the parser stops before the percent sign.
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // The range test is written as a negation so that a NaN is refused too.
    if (!(value >= 1 && value <= kLargestDeclaredSide) || std::floor(value) != value) return std::nullopt;
    return static_cast<int>(value);
}

// The value of attribute `name` in the text of one start tag, or nullopt when it has none.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    // Steps from one quoted value to the next, so text inside a value is never taken for a name.
    // Whole names are compared: "stroke-width" does not match "width".
    size_t at = 0;
    while (at < tag.size()) {
        const size_t nameStart = tag.find_first_not_of(" \t\r\n", at);
        if (nameStart == std::string_view::npos) break;
        const size_t equals = tag.find('=', nameStart);
        if (equals == std::string_view::npos) break;
        const size_t quote = tag.find_first_of("\"'", equals);
        if (quote == std::string_view::npos) break;
        const size_t close = tag.find(tag[quote], quote + 1);
        if (close == std::string_view::npos) break;
        if (Trimmed(tag.substr(nameStart, equals - nameStart)) == name)
            return tag.substr(quote + 1, close - quote - 1);
        at = close + 1;
    }
    return std::nullopt;
}

// Where the root element's start tag begins, past the prologue (declarations, comments).
std::optional<size_t> RootElement(std::string_view text) {
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            // A comment may contain angle brackets, so it is skipped to its own end mark and not
            // to the next '>'.
            const size_t close = text.find("-->", at + 4);
            if (close == std::string_view::npos) return std::nullopt;
            at = close + 3;
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            at = text.find('>', at);
            if (at == std::string_view::npos) return std::nullopt;
        } else {
            return at;
        }
    }
    return std::nullopt;
}

bool SvgSize(std::string_view text, int& width, int& height) {
    const std::optional<size_t> root = RootElement(text);
    if (!root) return false;
    const size_t open = *root;
    // The character after the name is checked so that a longer name such as "<svgx" is not taken
    // for the root.
    if (text.substr(open, 4) != "<svg" || open + 4 >= text.size() ||
        std::string_view(" \t\r\n>/").find(text[open + 4]) == std::string_view::npos)
        return false;
    // The start tag ends at the first '>' outside a quoted value.
    size_t end = open + 4;
    char quote = 0;
    for (; end < text.size(); ++end) {
        if (quote != 0) {
            if (text[end] == quote) quote = 0;
        } else if (text[end] == '"' || text[end] == '\'') {
            quote = text[end];
        } else if (text[end] == '>') {
            break;
        }
    }
    if (end == text.size()) return false;
    const std::string_view tag = text.substr(open + 4, end - open - 4);
    const auto w = Attribute(tag, "width");
    const auto h = Attribute(tag, "height");
    // Once either attribute is present, the viewBox is not consulted. A lone width, or a width of
    // "100%", gives false and the decoder settles the size.
    if (w || h) {
        const auto pw = w ? WholePixels(*w) : std::nullopt;
        const auto ph = h ? WholePixels(*h) : std::nullopt;
        if (!pw || !ph) return false;
        width = *pw;
        height = *ph;
        return true;
    }
    const auto box = Attribute(tag, "viewBox");
    if (!box) return false;
    std::array<std::string_view, 4> parts;
    size_t at = 0;
    for (std::string_view& part : parts) {
        const size_t start = box->find_first_not_of(" \t\r\n,", at);
        if (start == std::string_view::npos) return false;
        // For the last number no separator may follow. The search then gives npos, which is cut to
        // the text's length.
        at = std::min(box->find_first_of(" \t\r\n,", start), box->size());
        part = box->substr(start, at - start);
    }
    // Exactly four numbers are accepted. "0 0 24 32" gives 24 by 32, and a fifth value is refused.
    if (box->find_first_not_of(" \t\r\n,", at) != std::string_view::npos) return false;
    const auto pw = WholePixels(parts[2]);
    const auto ph = WholePixels(parts[3]);
    if (!pw || !ph) return false;
    width = *pw;
    height = *ph;
    return true;
}

}  // namespace

bool ReadDeclaredImageSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string text(24, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than 24 bytes is cut to what was read, so no padding reaches the parsers.
    text.resize(static_cast<size_t>(in.gcount()));
    if (PngSize(text, width, height)) return true;
    // An SVG's root may follow a long prologue: its text is read whole (still far cheaper than
    // rasterising it).
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return SvgSize(text, width, height);
}

std::unique_ptr<Sprite> Sprite::FromFile(const std::filesystem::path& file, std::string key) {
    auto sprite = std::make_unique<Sprite>();
    sprite->SetName(file.stem().string());
    sprite->key_ = std::move(key);
    sprite->file_ = file;
    // Sprites start out as already decoded, so without this line Decode would return at once and
    // the file would never be read.
    sprite->decoded_ = false;
    if (!ReadDeclaredImageSize(file, sprite->width_, sprite->height_)) sprite->Decode();
    return sprite;
}

bool Sprite::Decode() const {
    if (decoded_) return !pixels_.empty();
    // Set before the attempt, so a file that fails is neither read nor logged a second time.
    decoded_ = true;
    std::string error;
    if (!DecodeImageFile(file_, width_, height_, pixels_, error)) {
        width_ = kBrokenSize;
        height_ = kBrokenSize;
        // Empty pixels are the mark of a broken sprite, so anything a failed decode left behind
        // must go.
        pixels_.clear();
        log::Error("Sprite image " + log::Quoted(file_.string()) + " cannot be read (" + error +
                   "); it is drawn as a placeholder");
    }
    return !pixels_.empty();
}

}  // namespace platform
