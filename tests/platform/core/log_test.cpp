/*
 * Checks what a log capture records and how outside text is made fit for one line. Captures nest:
 * a line goes to the innermost one alive, and the outer one takes over again when that ends.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

TEST(Log, TheInnermostCaptureReceivesEachLineAsWritten) {
    platform::log::Capture outer;
    platform::log::Info("first");
    {
        platform::log::Capture inner;
        platform::log::Error("Couldn't load file http://example.invalid/x");
        EXPECT_EQ(inner.Lines(), std::vector<std::string>{"Couldn't load file http://example.invalid/x"});
    }
    platform::log::Warning("last");
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"first", "last"}));
    EXPECT_TRUE(outer.Contains("las"));
    EXPECT_FALSE(outer.Contains("Couldn't"));
}

TEST(Log, EveryMessageIsOneLineWithItsControlCharactersEscaped) {
    platform::log::Capture capture;
    platform::log::Error("bad key 'a\ncontent ok: 3 files' and \x1b[31mred\t");
    // The newline becomes a backslash and an n, so the text can't pass for a second log line.
    EXPECT_EQ(capture.Lines(),
              std::vector<std::string>{"bad key 'a\\ncontent ok: 3 files' and \\x1b[31mred\\t"});
}

TEST(Log, QuotedEscapesAndCutsOutsideText) {
    using platform::log::Quoted;
    EXPECT_EQ(Quoted("plain"), "'plain'");
    // A backslash is doubled, which keeps a real newline apart from a typed backslash and n.
    EXPECT_EQ(Quoted("a\nb\\c\x7f"), "'a\\nb\\\\c\\x7f'");
    EXPECT_EQ(Quoted(std::string(200, 'x'), 10), "'" + std::string(10, 'x') + "'...");
    // "é" is two bytes; a cut between them backs up to the character's start.
    EXPECT_EQ(Quoted("abc\xc3\xa9", 4), "'abc'...");
}

}  // namespace
