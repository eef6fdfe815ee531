#pragma once
// Names for the cases of parameterised tests, so that a listing reads "Cases/Curve.Holds/OnTheLastKey"
// instead of a dump of the parameter's bytes. GoogleTest accepts only ASCII letters, digits and '_'
// in a name, and refuses two equal names in one suite, so each suite builds its names from what
// tells its cases apart:
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Curve, ::testing::Values(...),
//                            [](const auto& info) { return testing_support::CamelCase(info.param.name); });

#include <charconv>
#include <string>
#include <string_view>

namespace testing_support {

inline bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The words of a description joined in camel case: "past the top" is "PastTheTop". Two numbers in
// a row keep a '_' between them ("middle of 0..10" is "MiddleOf0_10"). Everything that is not an
// ASCII letter or digit separates words.
inline std::string CamelCase(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        if (!IsNameCharacter(c)) {
            wordStart = true;
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        if (wordStart && digit && !name.empty() && name.back() >= '0' && name.back() <= '9') name += '_';
        name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        wordStart = false;
    }
    return name.empty() ? "Unnamed" : name;
}

// A number (integer or floating point) as it is written at its own precision, with "Minus" for the
// sign and '_' for the point: -0.5f is "Minus0_5", and -0.0f stays apart from 0 as "Minus0".
template <class T>
std::string Number(T value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string name;
    for (const char* c = buffer; error == std::errc{} && c != end; ++c) {
        if (*c == '-') {
            name += "Minus";
        } else if (*c == '.') {
            name += '_';
        } else if (*c != '+') {
            name += *c;
        }
    }
    return name;
}

// Bytes as they are escaped in the source: "\xC2\x85" is "xC2x85". Suits text that is not UTF-8.
inline std::string Bytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        name += 'x';
        name += kHex[byte >> 4];
        name += kHex[byte & 0xf];
    }
    return name.empty() ? "Empty" : name;
}

}  // namespace testing_support
