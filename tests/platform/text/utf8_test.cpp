// Malformed UTF-8 reads as U+FFFD, one per broken piece, and nothing past the text is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "param_names.h"
#include "text_fixture.h"

namespace {

using platform::text::DecodeUtf8;

// bytes is a std::string rather than a C string, so a case can hold a zero byte without ending
// there.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string codePoints;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesOrReplaces) {
    const Utf8Case& c = GetParam();
    std::vector<char32_t> out;
    DecodeUtf8(c.bytes, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.codePoints);

    // Drawn from a buffer that ends where the text does (the sanitizers see any read past it).
    const auto bytes = std::make_unique<char[]>(c.bytes.size());
    // The copy has no terminator. A std::string keeps a zero after its last byte, which would hide
    // a decoder reading one byte too far.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.get());
    platform::TextBlock block;
    // The explicit length is the only thing that marks the end of the text. Nothing about the
    // picture is checked; the call only has to stay inside the buffer.
    block.Update(std::string_view(bytes.get(), c.bytes.size()), {}, 200, 40);
}

// A sequence cut short but valid so far gives one U+FFFD, as E5 B9 does. A byte that cannot follow
// its lead ends the piece before it: ED allows only 80 to 9F next, so ED A0 80 gives three, and F4
// 90 80 80 gives four because F4 allows at most 8F.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    ::testing::Values(Utf8Case{"valid in every length", "a\xC3\xA9\xE5\xB9\xBD\xF0\x9F\x91\xBB",
                               U"a\u00E9\u5E7D\U0001F47B"},
                      Utf8Case{"truncated at the end", "ab\xE5\xB9", U"ab\uFFFD"},
                      Utf8Case{"a lone lead byte at the end", "ab\xF0", U"ab\uFFFD"},
                      Utf8Case{"truncated before a letter", "\xE5\xB9z", U"\uFFFDz"},
                      Utf8Case{"lone continuation bytes", "\x80\xBFx", U"\uFFFD\uFFFDx"},
                      Utf8Case{"an overlong form", "\xC0\xAF\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"past the last code point", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"bytes that never start a character", "\xFE\xFF", U"\uFFFD\uFFFD"},
                      Utf8Case{"a zero byte inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// The replacement character is drawn where the broken bytes were.
TEST(Utf8Drawing, BrokenBytesAreDrawnAsTheReplacementCharacter) {
    platform::TextStyle style;
    style.fontSize = 30;
    platform::TextBlock broken;
    // E5 announces three bytes and only two are there, so this is an "a" followed by one broken
    // piece.
    broken.Update("a\xE5\xB9", style, 100, 40);
    platform::TextBlock replaced;
    // EF BF BD is U+FFFD itself, correctly encoded, and gives the picture the broken text has to
    // match.
    replaced.Update("a\xEF\xBF\xBD", style, 100, 40);
    platform::TextBlock letter;
    letter.Update("a", style, 100, 40);
    // Guards the comparison below: if the replacement character drew nothing, both pictures would
    // be a bare "a" and would match for the wrong reason.
    EXPECT_GT(test::InkOf(replaced).count, test::InkOf(letter).count) << "the replacement character is drawn";
    // With both ends given, std::equal also compares the lengths, so pictures of different size
    // cannot pass.
    EXPECT_TRUE(std::equal(broken.Pixels().begin(), broken.Pixels().end(), replaced.Pixels().begin(),
                           replaced.Pixels().end()));
}

}  // namespace
