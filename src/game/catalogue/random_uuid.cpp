/*
 * Builds each id from two 64-bit draws of a process-wide generator, overwrites the version and
 * variant bits, then writes the bytes as hexadecimal text.
 */
#include "game/catalogue/random_uuid.h"

#include <array>
#include <cstdint>
#include <random>

namespace Orvelle::Tools {

namespace {

std::mt19937_64& UuidGenerator() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

}  // namespace

std::string NewRandomUuid() {
    std::array<uint8_t, 16> bytes{};
    auto& generator = UuidGenerator();
    for (size_t i = 0; i < bytes.size(); i += 8) {
        const uint64_t bits = generator();
        for (size_t b = 0; b < 8; ++b)
            bytes[i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    // Only the high four bits are replaced: 0xff becomes 0x4f, so the third group starts with 4.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens fall before these bytes, after 8, 12, 16 and 20 digits; 32 digits and four
        // hyphens fill the reserved 36.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0f]);
    }
    return text;
}

}  // namespace Orvelle::Tools
