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

}  // namespace
