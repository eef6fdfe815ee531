#include "promotion/manifest_text.h"

#include <charconv>

#include "promotion/cache_names.h"

namespace Orvelle::Bellmast {

namespace {

constexpr size_t kVersionLabelLength = 21;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int> ParseInteger(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The value of a "label: value" line: after the first colon, up to a second one, trimmed.
std::optional<std::string_view> ValueAfterColon(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(colon + 1);
    const size_t second = rest.find(':');
    if (second != std::string_view::npos) rest = rest.substr(0, second);
    return Trim(rest);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<int> ParseVersionLine(std::string_view line) {
    if (line.size() < kVersionLabelLength) return std::nullopt;
    return ParseInteger(line.substr(kVersionLabelLength));
}

std::optional<AssetsDownloader::DownloadDatas> ParseListManifest(std::string_view text,
                                                                 std::string& problem) {
    AssetsDownloader::DownloadDatas out;
    if (text.empty()) return out;
    const auto lines = SplitLines(text);
    const auto count = static_cast<long>(lines.size());
    const auto version = ParseVersionLine(lines[0]);
    if (!version) {
        problem = "its version line is not a label of 21 characters followed by a number";
        return std::nullopt;
    }
    out.version = *version;
    const long header = AssetsDownloader::manifestHeader;
    const long block = AssetsDownloader::bundleInfosSize;
    const long entries = count >= header ? (count - header) / block : 0;
    out.datas.resize(static_cast<size_t>(entries));
    for (long at = header; at < count - 2; at += block) {
        const long index = (at - header) / block;
        if (at + 3 >= count || index >= entries) {
            problem = "the entry at line " + std::to_string(at + 1) + " runs past the end";
            return std::nullopt;
        }
        const auto name = ValueAfterColon(lines[static_cast<size_t>(at + 1)]);
        const auto value = ValueAfterColon(lines[static_cast<size_t>(at + 3)]);
        if (!name || !value) {
            problem = "line " + std::to_string((name ? at + 3 : at + 1) + 1) + " has no colon";
            return std::nullopt;
        }
        std::string why;
        if (!IsPlainFileName(*name, why)) {
            problem = "the package name on line " + std::to_string(at + 2) + " is refused: " + why;
            return std::nullopt;
        }
        const auto number = ParseInteger(*value);
        if (!number) {
            problem = "the value on line " + std::to_string(at + 4) + " is not an integer";
            return std::nullopt;
        }
        auto& entry = out.datas[static_cast<size_t>(index)];
        entry.name = std::string(*name);
        entry.value = *number;
    }
    return out;
}

AssetsDownloader::DownloadDatas AssetsDownloader::LoadManifest(std::string_view manifestText) {
    std::string problem;
    auto parsed = ParseListManifest(manifestText, problem);
    return parsed ? std::move(*parsed) : DownloadDatas{};
}

int AssetsDownloader::GetVersion(std::string_view manifestLine) {
    if (manifestLine.empty()) return -1;
    return ParseVersionLine(manifestLine).value_or(-1);
}

int AssetsDownloader::GetVersionText(std::string_view manifestText) {
    if (manifestText.empty()) return -1;
    return GetVersion(SplitLines(manifestText)[0]);
}

}  // namespace Orvelle::Bellmast
