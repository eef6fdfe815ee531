/*
 * Encodes mono samples as Ogg Vorbis through libsndfile, then reads the finished file back and
 * gives every page a fixed serial number and a matching checksum. The second pass needs the
 * encoder closed first, since closing writes out the last pages. Failure is reported through the
 * `error` text, and an empty text means success.
 */
#include "ogg_file.h"

#include <sndfile.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace synth {
namespace {

// The CRC of an Ogg page: polynomial 0x04c11db7, not reflected, starting from 0.
uint32_t PageCrc(const uint8_t* data, size_t size) {
    // Built once, on the first call. Entry i is the remainder of byte i after eight shifts, so the
    // loop below can take a whole byte per step.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

// The encoder gives each stream a random serial number; a fixed one makes the same sound the same
// file on every run. False when the file is not a sequence of whole Ogg pages.
bool FixSerial(const std::filesystem::path& file, uint32_t serial) {
    std::vector<uint8_t> bytes;
    {
        // The inner scope closes the reader before the same file is opened for writing.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    constexpr size_t kHeader = 27, kSerialAt = 14, kCrcAt = 22, kSegmentsAt = 26;
    for (size_t page = 0; page < bytes.size();) {
        // The size test comes first so that the bytes after it are read only when a full header is
        // there.
        if (bytes.size() - page < kHeader || bytes[page] != 'O' || bytes[page + 1] != 'g') return false;
        const size_t segments = bytes[page + kSegmentsAt];
        if (bytes.size() - page < kHeader + segments) return false;
        // A page is its header, one length byte per segment, and the segments: lengths 255 and 10
        // give 27 + 2 + 265 = 294 bytes.
        size_t size = kHeader + segments;
        for (size_t s = 0; s < segments; ++s)
            size += bytes[page + kHeader + s];
        if (bytes.size() - page < size) return false;
        // Both fields are stored low byte first. The checksum is defined over the page with its
        // own field zeroed, so it is cleared before PageCrc runs.
        for (size_t b = 0; b < 4; ++b) {
            bytes[page + kSerialAt + b] = static_cast<uint8_t>(serial >> (8 * b));
            bytes[page + kCrcAt + b] = 0;
        }
        const uint32_t crc = PageCrc(&bytes[page], size);
        for (size_t b = 0; b < 4; ++b)
            bytes[page + kCrcAt + b] = static_cast<uint8_t>(crc >> (8 * b));
        page += size;
    }
    // Reached only when every page has passed, so a malformed file is left as it was.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// `error` must be empty on entry: it is not cleared here, and the result is read from it.
bool WriteOgg(const std::filesystem::path& file, const Samples& samples, double quality, std::string& error) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
        error = sf_strerror(nullptr);
        return false;
    }
    // Has to come before the first samples are written, as the encoder is set up then.
    sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t written = sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    // The message is fetched while the handle is still open.
    if (written != static_cast<sf_count_t>(samples.size())) error = sf_strerror(out);
    sf_close(out);
    if (error.empty() && !FixSerial(file, 0x47574d31u))
        error = "the encoder wrote something that is not Ogg pages";
    return error.empty();
}

}  // namespace synth
