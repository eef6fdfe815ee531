#include "platform/render/svg_screen.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/render/image_decode.h"

namespace platform {
namespace {

// The rasteriser's own idea of white space, and its resolution for absolute units.
constexpr std::string_view kSpace = " \t\n\v\f\r";
constexpr double kPixelsPerInch = 96.0;
// Attributes the rasteriser keeps of one tag; the rest it drops unread.
constexpr size_t kMostAttributes = 120;
// The widest stroke drawn, in pixels once transformed: twice the widest picture. The rasteriser
// gives each round join or cap a number of points that grows with the root of the width: a few
// hundred here, against thousands for the millions of pixels a document may ask for.
constexpr double kWidestStroke = 2.0 * kLargestPictureSide;

struct Attribute {
    std::string_view name;
    std::string_view value;
};

struct Tag {
    std::string_view name;  // empty for a declaration, comment or processing instruction
    bool closes = false;    // an end tag
    bool empty = false;     // ends with "/": opens and closes at once
    std::vector<Attribute> attributes;
};

// One tag's text (between '<' and '>') split as the rasteriser splits it.
Tag ReadTag(std::string_view text) {
    Tag tag;
    size_t at = text.find_first_not_of(kSpace);
    if (at == std::string_view::npos) return tag;
    if (text[at] == '/') {
        tag.closes = true;
        ++at;
    }
    if (at >= text.size() || text[at] == '?' || text[at] == '!') return tag;
    const size_t nameEnd = std::min(text.find_first_of(kSpace, at), text.size());
    tag.name = text.substr(at, nameEnd - at);
    // "<g/>": the rasteriser reads the name "g/", an element it does not know, which opens nothing.
    if (tag.name.ends_with('/')) tag.empty = true;
    at = nameEnd;
    while (!tag.closes && at < text.size()) {
        at = text.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos) break;
        if (text[at] == '/') {
            tag.empty = true;
            break;
        }
        const size_t nameStart = at;
        at = std::min(text.find_first_of(" \t\n\v\f\r=", at), text.size());
        const std::string_view name = text.substr(nameStart, at - nameStart);
        at = text.find_first_of("\"'", at);
        if (at == std::string_view::npos) break;
        const size_t close = std::min(text.find(text[at], at + 1), text.size());
        tag.attributes.push_back({name, text.substr(at + 1, close - at - 1)});
        at = close + 1;
    }
    return tag;
}

std::optional<std::string_view> Find(const Tag& tag, std::string_view name) {
    std::optional<std::string_view> found;
    for (const Attribute& attribute : tag.attributes)
        if (attribute.name == name) found = attribute.value;  // the last one counts, as it is read last
    return found;
}

// A number as the rasteriser reads one at the very start of `text` (white space before it reads
// as 0): sign, digits, fraction, exponent; `text` is left after it (as it was when there is none).
std::optional<double> LeadingNumber(std::string_view& text) {
    std::string_view rest = text;
    const bool plus = rest.starts_with('+');
    if (plus) rest.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc{} || !std::isfinite(value) || (plus && value < 0)) return std::nullopt;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    text = rest;
    return value;
}

// A length of the root's width or height in pixels; 0 for a percentage (of a viewport it has not
// got: the viewBox then gives the size), nullopt for what cannot be read.
std::optional<double> Length(std::string_view text) {
    std::optional<double> value = LeadingNumber(text);
    if (!value) return std::nullopt;
    const size_t end = text.find_last_not_of(kSpace);
    const std::string_view unit =
        end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    if (unit.empty() || unit == "px") return *value;
    if (unit == "%") return 0.0;
    if (unit == "in") return *value * kPixelsPerInch;
    if (unit == "cm") return *value * kPixelsPerInch / 2.54;
    if (unit == "mm") return *value * kPixelsPerInch / 25.4;
    if (unit == "pt") return *value * kPixelsPerInch / 72.0;
    if (unit == "pc") return *value * kPixelsPerInch / 6.0;
    return std::nullopt;
}

// The viewBox's four numbers, from its first character on, separated by white space or commas.
std::optional<std::array<double, 4>> ViewBox(std::string_view text) {
    constexpr std::string_view kSeparators = " \t\n\v\f\r,";
    std::array<double, 4> box{};
    for (size_t i = 0; i < box.size(); ++i) {
        if (i > 0) {
            const size_t next = text.find_first_not_of(kSeparators);
            if (next == 0 || next == std::string_view::npos) return std::nullopt;
            text.remove_prefix(next);
        }
        const std::optional<double> value = LeadingNumber(text);
        if (!value) return std::nullopt;
        box[i] = *value;
    }
    if (text.find_first_not_of(kSeparators) != std::string_view::npos) return std::nullopt;
    return box;
}

// The root's size, and the largest scale its viewBox gives the content.
bool RootSize(const Tag& root, int& width, int& height, double& contentScale, std::string& error) {
    double w = 0;
    double h = 0;
    for (auto [name, value] : {std::pair{"width", &w}, std::pair{"height", &h}}) {
        const std::optional<std::string_view> text = Find(root, name);
        if (!text) continue;
        const std::optional<double> length = Length(*text);
        if (!length || *length < 0) {
            error = std::string("an SVG whose ") + name + " \"" + std::string(*text) +
                    "\" is not a length in pixels, inches, centimetres, millimetres, points or picas";
            return false;
        }
        *value = *length;
    }
    // A viewBox the rasteriser cannot read makes it stop reading the tag, whatever follows.
    std::optional<std::array<double, 4>> box;
    for (const Attribute& attribute : root.attributes) {
        if (attribute.name != "viewBox") continue;
        box = ViewBox(attribute.value);
        if (!box) {
            error = "an SVG whose viewBox \"" + std::string(attribute.value) + "\" is not four numbers";
            return false;
        }
    }
    if (box && w == 0) w = (*box)[2];
    if (box && h == 0) h = (*box)[3];
    if (!(w > 0 && h > 0)) {
        error = "an SVG that declares no size (a width and height, or a viewBox)";
        return false;
    }
    if (!PictureSizeAllowed(static_cast<int64_t>(std::min(std::ceil(w), 1e9)),
                            static_cast<int64_t>(std::min(std::ceil(h), 1e9)), error))
        return false;
    width = static_cast<int>(std::ceil(w));
    height = static_cast<int>(std::ceil(h));
    contentScale = box && (*box)[2] > 0 && (*box)[3] > 0 ? std::max(w / (*box)[2], h / (*box)[3]) : 1.0;
    return true;
}

// The most a transform list can stretch a length: the product of each transform's largest
// stretch (the root of its matrix's squared entries bounds it). The numbers are found as the
// rasteriser finds them: whatever starts like one, between the parentheses.
double TransformStretch(std::string_view text) {
    double stretch = 1;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t\n\v\f\r,", at)) != std::string_view::npos) {
        const size_t open = text.find('(', at);
        const size_t close = open == std::string_view::npos ? open : text.find(')', open);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(at, open - at);
        std::string_view inside = text.substr(open + 1, close - open - 1);
        std::vector<double> args;
        while (!inside.empty() && args.size() < 6) {
            if (std::string_view("+-.0123456789").find(inside.front()) == std::string_view::npos) {
                inside.remove_prefix(1);
            } else if (const std::optional<double> number = LeadingNumber(inside)) {
                args.push_back(*number);
            } else {
                inside.remove_prefix(1);
            }
        }
        const size_t count = args.size();
        args.resize(6, 0.0);
        if (name.starts_with("matrix")) {
            stretch *=
                std::sqrt(args[0] * args[0] + args[1] * args[1] + args[2] * args[2] + args[3] * args[3]);
        } else if (name.starts_with("scale")) {
            stretch *= std::max(std::abs(args[0]), std::abs(count >= 2 ? args[1] : args[0]));
        } else if (name.starts_with("skew")) {
            stretch *= 1 + std::abs(std::tan(args[0] * std::numbers::pi / 180));
        }
        at = close + 1;
    }
    return stretch;
}

// The value `key` has in the tag's style attribute ("key: value; ..."), which the rasteriser reads
// as one more attribute; nullopt where it has none.
std::optional<std::string_view> StyleValue(const Tag& tag, std::string_view key) {
    const std::optional<std::string_view> style = Find(tag, "style");
    if (!style) return std::nullopt;
    std::optional<std::string_view> found;
    size_t at = 0;
    while (at < style->size()) {
        const size_t end = std::min(style->find(';', at), style->size());
        const std::string_view declaration = style->substr(at, end - at);
        at = end + 1;
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = declaration.substr(0, colon);
        std::string_view value = declaration.substr(colon + 1);
        name = name.substr(std::min(name.find_first_not_of(kSpace), name.size()));
        name = name.substr(0, name.find_last_not_of(kSpace) + 1);
        value = value.substr(std::min(value.find_first_not_of(kSpace), value.size()));
        value = value.substr(0, value.find_last_not_of(kSpace) + 1);
        if (name == key) found = value;
    }
    return found;
}

// Dashed strokes: the rasteriser makes a shape of every dash, as many as the stroke's length
// holds, so a tiny pattern along a long path takes memory without bound. The shipped art draws
// none; a document asking for them is refused rather than drawn otherwise than it says.
bool AsksForDashes(const Tag& tag) {
    for (const auto& dashes : {Find(tag, "stroke-dasharray"), StyleValue(tag, "stroke-dasharray")})
        if (dashes && dashes->find_first_not_of(kSpace) != std::string_view::npos && *dashes != "none")
            return true;
    return false;
}

}  // namespace

bool ScreenSvg(std::string_view text, int& width, int& height, std::string& error) {
    if (text.size() > kLargestSvgBytes) {
        error = "an SVG of " + std::to_string(text.size()) + " bytes, above the " +
                std::to_string(kLargestSvgBytes) + " read";
        return false;
    }
    bool rootSeen = false;
    int depth = 0;
    // What each open element passes on to those inside it: the stretch of its transforms (from the
    // root's viewBox on) and its stroke width.
    struct Inherited {
        double stretch = 1;
        double strokeWidth = 1;
    };
    std::vector<Inherited> open(1);
    // The gradient being read, by the depth it opened at, and its stops so far: the rasteriser
    // reads past the stops of one that has fewer than two.
    int gradientDepth = -1;
    int gradientStops = 0;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const size_t close = text.find('>', at + 1);
        if (close == std::string_view::npos) {
            error = "an SVG that ends inside a tag";
            return false;
        }
        const Tag tag = ReadTag(text.substr(at + 1, close - at - 1));
        at = close + 1;
        if (tag.name.empty()) continue;
        if (tag.closes) {
            if (--depth < 0) {
                error = "an SVG that closes <" + std::string(tag.name) + "> which is not open";
                return false;
            }
            if (depth == gradientDepth) {
                if (gradientStops < 2) {
                    error = "an SVG with a gradient of fewer than two stops";
                    return false;
                }
                gradientDepth = -1;
            }
            open.pop_back();
            continue;
        }
        if (tag.name == "linearGradient" || tag.name == "radialGradient") {
            if (!tag.empty) {
                gradientDepth = depth;
                gradientStops = 0;
            }
        } else if (tag.name == "stop" && gradientDepth >= 0) {
            ++gradientStops;
        }
        if (tag.attributes.size() > kMostAttributes) {
            error = "an SVG element <" + std::string(tag.name) + "> with more than " +
                    std::to_string(kMostAttributes) + " attributes";
            return false;
        }
        if (!rootSeen) {
            if (tag.name != "svg") {
                error =
                    "not an SVG document (its first element is <" + std::string(tag.name) + ">, not <svg>)";
                return false;
            }
            if (!RootSize(tag, width, height, open.back().stretch, error)) return false;
            rootSeen = true;
        } else if (tag.name == "svg") {
            error = "an SVG with an <svg> element inside it";
            return false;
        }
        if (AsksForDashes(tag)) {
            error = "an SVG with dashed strokes (stroke-dasharray), which are not drawn";
            return false;
        }
        // A wide stroke costs the rasteriser points at every join and cap, more the wider it is.
        // Given both as an attribute and in the style, either may be the one drawn: both count.
        Inherited here = open.back();
        for (const auto& transform : {Find(tag, "transform"), StyleValue(tag, "transform")})
            if (transform) here.stretch *= TransformStretch(*transform);
        bool widthGiven = false;
        for (const auto& strokeWidth : {Find(tag, "stroke-width"), StyleValue(tag, "stroke-width")}) {
            if (!strokeWidth) continue;
            const std::optional<double> length = Length(*strokeWidth);
            if (!length) {
                error = "an SVG whose stroke-width \"" + std::string(*strokeWidth) +
                        "\" is not a length it can draw";
                return false;
            }
            here.strokeWidth = widthGiven ? std::max(here.strokeWidth, std::abs(*length)) : std::abs(*length);
            widthGiven = true;
        }
        if (!(here.strokeWidth * here.stretch <= kWidestStroke)) {
            error = "an SVG with a stroke wider than the " + std::to_string(static_cast<int>(kWidestStroke)) +
                    " pixels drawn";
            return false;
        }
        if (!tag.empty) {
            if (++depth > kDeepestSvgNesting) {
                error = "an SVG nested more than " + std::to_string(kDeepestSvgNesting) + " elements deep";
                return false;
            }
            open.push_back(here);
        }
    }
    if (!rootSeen) {
        error = "not an SVG document (it has no <svg> element)";
        return false;
    }
    return true;
}

}  // namespace platform
