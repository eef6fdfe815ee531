/*
 * Checks that MailUrl turns an address, a subject and a body into one mailto URL, comparing the
 * whole string with the one written out in each row of a table.
 */
#include <gtest/gtest.h>

#include <string>

#include "gate/mail_url.h"
#include "param_names.h"

namespace {

using Orvelle::Tools::MailUrl;

// Rows fill these fields by position. The name also becomes the test's name through CamelCase, so
// two rows must not share one.
struct MailCase {
    std::string name;
    std::string address, subject, body;
    std::string url;
};

class MailUrls : public ::testing::TestWithParam<MailCase> {};

TEST_P(MailUrls, EscapeEveryValueSoThatItStaysOneValue) {
    const MailCase& c = GetParam();
    EXPECT_EQ(MailUrl(c.address, c.subject, c.body), c.url);
}

// A plus stays in the address but becomes %2B in a subject or body, while ? and # are escaped in
// the address too, where they would start the query or the fragment. In "one\ntwo\r\nthree\rfour"
// each break gives a single %0D%0A, so the CR LF pair counts once.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailUrls,
    ::testing::Values(MailCase{"spaces", "help@example.org", "Bug Gloamward Linux", "It stopped",
                               "mailto:help@example.org?subject=Bug%20Gloamward%20Linux&body=It%20stopped"},
                      MailCase{"an empty body", "help@example.org", "Bug", "",
                               "mailto:help@example.org?subject=Bug&body="},
                      MailCase{"separators of the query", "a@b.c", "Tom & Jerry?", "a=1&b=2#top 100%",
                               "mailto:a@b.c?subject=Tom%20%26%20Jerry%3F&body=a%3D1%26b%3D2%23top%20100%25"},
                      MailCase{"a plus stays a plus", "a+tag@b.c", "1+1", "x+y",
                               "mailto:a+tag@b.c?subject=1%2B1&body=x%2By"},
                      MailCase{"non-ASCII as UTF-8 bytes", "a@b.c", "Café", "我喜欢",
                               "mailto:a@b.c?subject=Caf%C3%A9&body=%E6%88%91%E5%96%9C%E6%AC%A2"},
                      MailCase{"line breaks become CR LF", "a@b.c", "Hi", "one\ntwo\r\nthree\rfour",
                               "mailto:a@b.c?subject=Hi&body=one%0D%0Atwo%0D%0Athree%0D%0Afour"},
                      MailCase{"an address that would end itself", "a?b#c@d.e", "s", "b",
                               "mailto:a%3Fb%23c@d.e?subject=s&body=b"},
                      MailCase{"unreserved marks stay", "a@b.c", "v1.2-beta_3~x", "(ok)!",
                               "mailto:a@b.c?subject=v1.2-beta_3~x&body=%28ok%29%21"}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
