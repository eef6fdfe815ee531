/*
 * Checks a picture file cheaply, then turns it into tightly packed RGBA rows through SDL_image.
 * Open picks OpenPng or OpenSvg by the file's extension, and these fix the size that Decode later
 * holds the result to. Decode reads a PNG from disk again but rasterises an SVG from the text Open
 * kept. The free functions at the end run these steps on a temporary PictureFile.
 */
#include "platform/render/image_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/render/svg_screen.h"

namespace platform {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// The signature, then the first chunk, which must be the header: length 13, "IHDR", width, height.
constexpr size_t kPngHeadBytes = 8 + 8 + 8;

// PNG stores integers most significant byte first: 00 00 07 80 gives 7 * 256 + 128 = 1920. The
// cast to uint8_t keeps bytes from 0x80 up from being sign-extended where char is signed.
uint32_t BigEndian(std::string_view bytes) {
    uint32_t value = 0;
    for (char byte : bytes)
        value = (value << 8) | static_cast<uint8_t>(byte);
    return value;
}

bool OpenPng(std::ifstream& in, int& width, int& height, std::string& error) {
    std::string head(kPngHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A short file fails the read, but gcount still tells how many bytes came, so the zero fill is
    // not taken for file data.
    head.resize(static_cast<size_t>(in.gcount()));
    if (!head.starts_with(kPngSignature)) {
        error = "not a PNG file (it does not start with the PNG signature)";
        return false;
    }
    // The length test must come first: substr throws when it starts past the end. Bytes 8 to 11
    // hold the chunk's length, 12 to 15 its type, then width and height.
    if (head.size() < kPngHeadBytes || BigEndian(head.substr(8, 4)) != 13 || head.substr(12, 4) != "IHDR") {
        error = "a PNG file without its header";
        return false;
    }
    const uint32_t w = BigEndian(head.substr(16, 4));
    const uint32_t h = BigEndian(head.substr(20, 4));
    if (w == 0 || h == 0) {
        error = "a PNG file of no pixels";
        return false;
    }
    // The unsigned sides widen to int64_t without turning negative, and once they pass, the casts
    // to int below lose nothing.
    if (!PictureSizeAllowed(w, h, error)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool OpenSvg(std::ifstream& in, uintmax_t fileSize, std::string& text, int& width, int& height,
             std::string& error) {
    // Tested before reading, so an oversized file is not loaded. A failed file_size answers the
    // largest uintmax_t and is refused here too.
    if (fileSize > kLargestSvgBytes) {
        error = "an SVG file of " + std::to_string(fileSize) + " bytes, above the " +
                std::to_string(kLargestSvgBytes) + " read";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.size() > kLargestSvgBytes) {  // it grew since it was measured
        error = "an SVG file above the " + std::to_string(kLargestSvgBytes) + " bytes read";
        return false;
    }
    // This also turns away UTF-16 text, where every ASCII character carries a zero byte.
    if (text.find('\0') != std::string::npos) {
        error = "not an SVG document (it holds binary data)";
        return false;
    }
    return ScreenSvg(text, width, height, error);
}

// The decoder's surface as `width` by `height` RGBA rows. An SVG's surface may round its size a
// pixel apart from the one asked for: it is cut or padded (transparent) to it.
bool CopyRgba(SDL_Surface* surface, int width, int height, std::vector<uint8_t>& pixels, std::string& error) {
    // Takes over `surface` and frees it whether or not the conversion worked; the caller must not
    // touch it again.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (rgba == nullptr) {
        error = std::string("cannot convert its pixels: ") + SDL_GetError();
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    // For a width of 100, a surface 101 wide gives 400 bytes a row and drops its last pixel; one
    // 99 wide gives 396 and leaves four zero bytes.
    const size_t copied = static_cast<size_t>(std::min(width, rgba->w)) * 4;
    pixels.assign(row * static_cast<size_t>(height), 0);
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    // Source rows advance by pitch, as SDL may pad them; target rows have no gaps.
    for (int y = 0; y < std::min(height, rgba->h); ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * row], source + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    copied);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace

bool PictureSizeAllowed(int64_t width, int64_t height, std::string& error) {
    const std::string size = std::to_string(width) + " by " + std::to_string(height) + " pixels";
    // Sides go first so that the product below cannot overflow. Within them the area still
    // matters: 8192 by 2048 is exactly the limit, 8192 by 2049 is refused.
    if (width > kLargestPictureSide || height > kLargestPictureSide) {
        error = "a picture of " + size + ", wider or taller than the " + std::to_string(kLargestPictureSide) +
                " pixels drawn";
        return false;
    }
    if (width * height > kLargestPicturePixels) {
        error =
            "a picture of " + size + ", above the " + std::to_string(kLargestPicturePixels) + " pixels drawn";
        return false;
    }
    return true;
}

bool PictureFile::Open(const std::filesystem::path& file, std::string& error) {
    *this = PictureFile();
    // With an error_code a filesystem failure answers false instead of throwing. A directory is
    // refused here as well.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return false;
    }
    // As the resource loader matches names: exactly.
    const std::string extension = file.extension().string();
    // Case matters: ".PNG" is refused.
    if (extension == ".png") {
        format_ = Format::Png;
    } else if (extension == ".svg") {
        format_ = Format::Svg;
    } else {
        error = "not a picture file (pictures are .png or .svg files)";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    const bool opened = format_ == Format::Png ? OpenPng(in, width_, height_, error)
                                               : OpenSvg(in, std::filesystem::file_size(file, ec), svgText_,
                                                         width_, height_, error);
    if (!opened) {
        *this = PictureFile();
        return false;
    }
    // Set only on success; after a failure the object is back to its empty state, which Decode
    // refuses.
    file_ = file;
    return true;
}

// Can be called repeatedly, as it changes nothing in the object. On failure `pixels` is left
// empty.
bool PictureFile::Decode(std::vector<uint8_t>& pixels, std::string& error) const {
    pixels.clear();
    if (width_ <= 0 || height_ <= 0) {
        error = "no picture was opened";
        return false;
    }
    SDL_Surface* surface = nullptr;
    if (format_ == Format::Png) {
        SDL_RWops* in = SDL_RWFromFile(file_.string().c_str(), "rb");
        if (in == nullptr) {
            error = std::string("cannot be opened: ") + SDL_GetError();
            return false;
        }
        // The loader leaves the stream open, so it is closed here whatever the result.
        surface = IMG_LoadPNG_RW(in);
        SDL_RWclose(in);
        // The header was read before: a file changed since then is refused, not trusted.
        if (surface != nullptr && (surface->w != width_ || surface->h != height_)) {
            SDL_FreeSurface(surface);
            error = "a PNG file that changed while it was read";
            return false;
        }
    } else {
        // Reads svgText_ in place, without a copy, so the text must stay unchanged until the
        // stream is closed.
        SDL_RWops* in = SDL_RWFromConstMem(svgText_.data(), static_cast<int>(svgText_.size()));
        if (in == nullptr) {
            error = std::string("cannot be read: ") + SDL_GetError();
            return false;
        }
        surface = IMG_LoadSizedSVG_RW(in, width_, height_);
        SDL_RWclose(in);
    }
    if (surface == nullptr) {
        error = std::string("not a readable image: ") + IMG_GetError();
        return false;
    }
    return CopyRgba(surface, width_, height_, pixels, error);
}

bool DecodeImageFile(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& pixels,
                     std::string& error) {
    PictureFile picture;
    // Width and height are written only after both steps succeed.
    if (!picture.Open(file, error) || !picture.Decode(pixels, error)) return false;
    width = picture.Width();
    height = picture.Height();
    return true;
}

// An SVG is still read and screened in full here; only rasterising is spared. The reason for a
// refusal is dropped.
bool ReadDeclaredImageSize(const std::filesystem::path& file, int& width, int& height) {
    PictureFile picture;
    std::string error;
    if (!picture.Open(file, error)) return false;
    width = picture.Width();
    height = picture.Height();
    return true;
}

}  // namespace platform
