/*
 * Judges an Ogg file by its tail alone, without decoding: it searches backwards for a page that
 * ends exactly where the file does, then reads that page's end-of-stream flag.
 */
#include "platform/audio/ogg_ending.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kCapture = "OggS";
constexpr size_t kHeader = 27;  // bytes of a page header before its segment table
constexpr size_t kMaxPage = 27 + 255 + 255 * 255;
constexpr uint8_t kEndOfStream = 0x04;

}  // namespace

bool OggEndsWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // A file that cannot be opened passes here, leaving ClipReader::Open to report it.
    if (!in) return true;
    const auto size = static_cast<size_t>(in.tellg());
    char magic[4] = {};
    in.seekg(0);
    if (!in.read(magic, 4) || std::string_view(magic, 4) != kCapture) return true;

    // No page is larger than kMaxPage, so this tail holds the whole last page.
    const size_t tail = std::min(size, kMaxPage);
    std::vector<char> bytes(tail);
    in.seekg(static_cast<std::streamoff>(size - tail));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(tail))) return false;
    // The last page is the last capture pattern whose page runs exactly to the end of the file.
    const std::string_view view(bytes.data(), bytes.size());
    // The pattern can also occur inside page data, so each hit must prove its length: 27 header
    // bytes, 2 segments of 255 and 10, and their 265 body bytes must end at the file's end, 294
    // bytes on.
    for (size_t at = view.rfind(kCapture); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : view.rfind(kCapture, at - 1)) {
        if (at + kHeader > view.size()) continue;
        const auto segments = static_cast<uint8_t>(view[at + 26]);
        if (at + kHeader + segments > view.size()) continue;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += static_cast<uint8_t>(view[at + kHeader + i]);
        if (at + kHeader + segments + body != view.size()) continue;
        return (static_cast<uint8_t>(view[at + 5]) & kEndOfStream) != 0;
    }
    return false;
}

}  // namespace platform
