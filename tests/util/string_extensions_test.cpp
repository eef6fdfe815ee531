#include <gtest/gtest.h>

#include <string>

#include "param_names.h"
#include "util/string_extensions.h"

namespace ext = Orvelle::Tools::Extensions;

namespace {

TEST(RemoveWhitespace, KeepsTheOtherCharactersInOrder) {
    EXPECT_EQ(ext::RemoveWhitespace("a b\tc"), "abc");
    EXPECT_EQ(ext::RemoveWhitespace(" \r\n"), "");
    EXPECT_EQ(ext::RemoveWhitespace(""), "");
    EXPECT_EQ(ext::RemoveWhitespace("gr\xC3\xBC\xC3\x9F gott"), "gr\xC3\xBC\xC3\x9Fgott");
}

// Every listed white-space code point, in UTF-8, between two letters.
class Removed : public ::testing::TestWithParam<const char*> {};

TEST_P(Removed, IsTakenOut) { EXPECT_EQ(ext::RemoveWhitespace(std::string("x") + GetParam() + "y"), "xy"); }

INSTANTIATE_TEST_SUITE_P(CodePoints, Removed,
                         ::testing::Values("\x09", "\x0A", "\x0B", "\x0C", "\x0D", " ", "\xC2\x85",
                                           "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x85",
                                           "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                                           "\xE2\x81\x9F", "\xE3\x80\x80"),
                         [](const auto& info) { return testing_support::Bytes(info.param); });

// Neighbours of the class that are not white space, and bytes that are not UTF-8.
class Kept : public ::testing::TestWithParam<const char*> {};

TEST_P(Kept, StaysAsItIs) {
    const std::string text = std::string("x") + GetParam() + "y";
    EXPECT_EQ(ext::RemoveWhitespace(text), text);
}

INSTANTIATE_TEST_SUITE_P(NotWhiteSpace, Kept,
                         ::testing::Values("\x08", "\x0E", "\x1C", "\xC2\x84", "\xE2\x80\x8B" /* U+200B */,
                                           "\xE1\xA0\x8E" /* U+180E */, "\xEF\xBB\xBF" /* U+FEFF */,
                                           "\xE2\x80\xAE" /* U+202E */, "\xC0\xA0" /* overlong */,
                                           "\xE2\x80" /* truncated */, "\x80" /* stray */),
                         [](const auto& info) { return testing_support::Bytes(info.param); });

TEST(RemoveWhitespace, DecodingResumesAfterABadByte) {
    // A truncated lead byte followed by a real no-break space: the lead stays, the space goes.
    EXPECT_EQ(ext::RemoveWhitespace("a\xE2\xC2\xA0"
                                    "b"),
              "a\xE2"
              "b");
}

}  // namespace
