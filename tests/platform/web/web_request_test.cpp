/*
 * Drives web requests against real servers on the loopback address and judges them by body,
 * status, error text and the files left on disk. A test writes its input into a folder that the
 * server also serves under /files/, starts a request, then runs engine frames until it is done,
 * because the first step of a transfer waits for a frame. Requests that stream to a file are also
 * judged by the target and its ".part" neighbour. A second fixture adds an https server beside the
 * plain one, so that redirects can cross between the two.
 */
#include "platform/web/web_request.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "held_worker.h"
#include "platform/core/engine.h"
#include "platform/device/file_worker.h"
#include "platform/web/loopback_server.h"
#include "platform/web/url_escape.h"
#include "platform/web/web_transfers.h"
#include "world_test.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing target shows up as a
// mismatch with the expected text.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a server or request can read it whole as soon as this returns. An existing file is replaced.
void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class WebRequestTest : public test::WorldTest {
  protected:
    // The comma expression creates the folder before the server script is started with that path
    // as its argument. The process id in the name keeps test programs running side by side out of
    // each other's files.
    WebRequestTest()
        : folder_(fs::temp_directory_path() / ("gw_web_" + std::to_string(::getpid()))),
          server_((fs::create_directories(folder_), test::HttpServerScript()), {folder_.string()}) {}
    // This body runs before the members are destroyed, so the folder goes while the server is
    // still up.
    ~WebRequestTest() override { fs::remove_all(folder_); }

    // Runs frames until the request ends and hands it over finished. A request that never ends is
    // reported with its URL but still returned, since a fatal assertion cannot be used in a
    // function that returns a value.
    std::unique_ptr<platform::WebRequest> Fetch(const std::string& url,
                                                platform::WebRequestOptions options = {}) {
        auto request = platform::WebRequest::Get(url, std::move(options));
        EXPECT_TRUE(test::RunFramesUntil([&] { return request->IsDone(); })) << url;
        return request;
    }

    // Must stay declared before server_: members are initialised in declaration order, and the
    // server's arguments use this path.
    fs::path folder_;
    test::LoopbackServer server_;
};

TEST_F(WebRequestTest, FetchesIntoMemoryAcrossFramesWithoutBlockingTheStart) {
    WriteAll(folder_ / "hello.txt", "hello there");
    auto request = platform::WebRequest::Get(server_.Url("/files/hello.txt"));
    EXPECT_FALSE(request->IsDone());  // the first step runs at the next frame
    ASSERT_TRUE(test::RunFramesUntil([&] { return request->IsDone(); }));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->BodyText(), "hello there");
    EXPECT_EQ(request->Status(), 200);
    // A finished request no longer counts as running, even though its object is still alive here.
    EXPECT_EQ(platform::WebTransfers::Get().Running(), 0u);
}

// The path is appended to the server's address; the error is a fragment that must occur somewhere
// in the request's message, not the whole message.
struct FailureCase {
    const char* name;
    const char* path;
    const char* error;
};

class WebRequestFailures : public WebRequestTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure leaves the old file and no partial one when streaming to a file.
TEST_P(WebRequestFailures, FailWithAClearErrorAndKeepTheOldFile) {
    const fs::path target = folder_ / "kept.bin";
    WriteAll(target, "old contents");
    // One cap serves all the cases. Only the endless body and the 200000 byte one, twice the cap,
    // run into it; the others fail for their own reason first.
    auto request = Fetch(server_.Url(GetParam().path), {.maxBytes = 100000, .toFile = target});
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find(GetParam().error), std::string::npos) << request->Error();
    EXPECT_EQ(ReadAll(target), "old contents");
    EXPECT_FALSE(fs::exists(folder_ / "kept.bin.part"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebRequestFailures,
    ::testing::Values(FailureCase{"not found", "/status/404", "HTTP status 404"},
                      FailureCase{"server error", "/status/500", "HTTP status 500"},
                      FailureCase{"truncated", "/truncated", "Transferred a partial file"},
                      FailureCase{"endless body", "/endless", "larger than its cap of 100000"},
                      FailureCase{"announced too large", "/bytes/200000", "larger than its cap of 100000"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "not found" becomes
        // "notfound". The cast matters because isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

TEST_F(WebRequestTest, StreamsToAFileThroughATemporaryAndNeverThroughALink) {
    const fs::path target = folder_ / "package.bin";
    const fs::path outside = folder_ / "outside.txt";
    WriteAll(outside, "untouched");
    fs::create_symlink(outside, folder_ / "package.bin.part");  // planted where the temporary goes
    auto request = Fetch(server_.Url("/bytes/300000"), {.toFile = target});
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    // A body streamed to a file is not kept in memory as well.
    EXPECT_EQ(request->BodyText(), "");
    EXPECT_EQ(ReadAll(target), std::string(300000, 'x'));
    EXPECT_EQ(ReadAll(outside), "untouched");
    // The existence check follows links and outside.txt exists, so a planted link left in place
    // would be noticed too.
    EXPECT_FALSE(fs::exists(folder_ / "package.bin.part"));
}

TEST_F(WebRequestTest, ReadsFileUrlsAndRefusesOtherSchemes) {
    WriteAll(folder_ / "local.txt", "local");
    auto local = Fetch("file://" + (folder_ / "local.txt").string());
    EXPECT_TRUE(local->Succeeded()) << local->Error();
    EXPECT_EQ(local->BodyText(), "local");
    auto missing = Fetch("file://" + (folder_ / "none.txt").string());
    EXPECT_FALSE(missing->Succeeded());
    // These are refused inside Get: they are done with an error before any frame has run, unlike
    // the missing file above, which is found out through frames. The last one has a line break
    // inside the host.
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://x", "", "http://a\nb"}) {
        auto refused = platform::WebRequest::Get(url);
        EXPECT_TRUE(refused->IsDone()) << url;
        EXPECT_FALSE(refused->Error().empty()) << url;
    }
}

TEST_F(WebRequestTest, HttpsVerifiesCertificates) {
    // A plain HTTP server spoken to as https fails the handshake instead of being trusted.
    const std::string url = "https://127.0.0.1:" + std::to_string(server_.Port()) + "/bytes/4";
    auto request = Fetch(url);
    EXPECT_FALSE(request->Succeeded());
}

TEST_F(WebRequestTest, DestroyingARunningRequestCancelsItAndRemovesItsTemporary) {
    const fs::path target = folder_ / "cancelled.bin";
    {
        auto request =
            platform::WebRequest::Get(server_.Url("/endless"), {.maxBytes = 1u << 30, .toFile = target});
        // Waiting for the first bytes makes sure that a transfer is under way when the scope ends.
        // The cap of 2^30 bytes keeps the endless body from failing by itself before that.
        test::RunFramesUntil([&] { return request->BytesReceived() > 0; });
    }
    // No frame runs between the destruction and these checks, so the cancelling and the clean-up
    // have to be complete when the destructor returns.
    EXPECT_EQ(platform::WebTransfers::Get().Running(), 0u);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(folder_ / "cancelled.bin.part"));
}

// Larger than one frame's share: a local file is read whole on the file worker, a served body over
// several frames; both arrive whole, in memory and to a file.
TEST_F(WebRequestTest, BodiesLargerThanOneFramesShareArriveWholeFromFilesAndServers) {
    std::string payload(3u << 20, '\0');
    // Steps of 7 visit all 26 letters, and i / 4096 shifts the pattern by one letter per 4096
    // bytes. Byte 0 is 'a', byte 1 is 'h' and byte 4096 is 'v' instead of the 'u' it would be
    // without the shift, so lost or swapped blocks change the text.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    WriteAll(folder_ / "big.bin", payload);
    const std::string fileUrl = "file://" + (folder_ / "big.bin").string();
    for (const std::string& url : {fileUrl, server_.Url("/files/big.bin")}) {
        auto inMemory = Fetch(url);
        ASSERT_TRUE(inMemory->Succeeded()) << url << ": " << inMemory->Error();
        // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 3 MiB.
        EXPECT_TRUE(inMemory->BodyText() == payload) << url;
        const fs::path target = folder_ / "copy.bin";
        auto toFile = Fetch(url, {.toFile = target});
        ASSERT_TRUE(toFile->Succeeded()) << url << ": " << toFile->Error();
        EXPECT_TRUE(ReadAll(target) == payload) << url;
        // Without this the second URL would start with a correct copy already in place, and a
        // download that wrote nothing could pass.
        fs::remove(target);
    }
    // The cap is 1 MiB against a file of 3 MiB: file URLs obey the cap as served ones do.
    auto capped = Fetch(fileUrl, {.maxBytes = 1u << 20});
    EXPECT_NE(capped->Error().find("larger than its cap"), std::string::npos) << capped->Error();
}

// Frames go on while the file worker is busy: a file URL waits for it instead of being read inside
// a frame, then arrives whole; one cancelled meanwhile leaves no partial file, and one started at
// once in its place is stored.
TEST_F(WebRequestTest, FileUrlsAreReadOnTheFileWorkerNeverInAFrame) {
    const std::string payload(3u << 20, 'f');
    WriteAll(folder_ / "big.bin", payload);
    const std::string url = "file://" + (folder_ / "big.bin").string();
    const fs::path target = folder_ / "copy.bin";
    // Keeps the file worker occupied until Release, so none of the reads requested below can
    // finish during the five frames.
    test::HeldWorker held;
    auto inMemory = platform::WebRequest::Get(url);
    auto toFile = platform::WebRequest::Get(url, {.toFile = target});
    auto cancelled = platform::WebRequest::Get(url, {.toFile = folder_ / "cancelled.bin"});
    for (int frame = 0; frame < 5; ++frame)
        platform::Engine::Get().RunFrame();
    EXPECT_FALSE(inMemory->IsDone());
    EXPECT_FALSE(toFile->IsDone());
    // Cancelled while its work is still waiting, and replaced at once by a request with the same
    // target and so the same ".part" name. The clean-up of the first must not take away the file
    // of the second.
    cancelled.reset();
    auto again = platform::WebRequest::Get(url, {.toFile = folder_ / "cancelled.bin"});
    held.Release();
    ASSERT_TRUE(
        test::RunFramesUntil([&] { return inMemory->IsDone() && toFile->IsDone() && again->IsDone(); }));
    EXPECT_TRUE(inMemory->Succeeded()) << inMemory->Error();
    EXPECT_TRUE(inMemory->BodyText() == payload);
    EXPECT_EQ(inMemory->BytesReceived(), payload.size());
    ASSERT_TRUE(toFile->Succeeded()) << toFile->Error();
    EXPECT_TRUE(ReadAll(target) == payload);
    ASSERT_TRUE(again->Succeeded()) << again->Error();
    EXPECT_TRUE(ReadAll(folder_ / "cancelled.bin") == payload);
    EXPECT_FALSE(fs::exists(folder_ / "cancelled.bin.part"));
    EXPECT_EQ(platform::WebTransfers::Get().Running(), 0u);
}

// A self-signed certificate for 127.0.0.1, made fresh, and an https server that presents it.
class SecureWebRequestTest : public WebRequestTest {
  protected:
    // The base class has already made the folder that the certificate is written to. certificate_
    // is declared before secure_, so both the certificate and the key exist when the server is
    // started with their paths.
    SecureWebRequestTest()
        : certificate_(MakeCertificate(folder_)),
          secure_(test::HttpServerScript(),
                  {folder_.string(), certificate_.string(), (folder_ / "tls.key").string()}) {}

    // Static, since it is called while the fixture is still being built. The key is left
    // unencrypted so that the server can load it without a passphrase, and the address is entered
    // as a subject alternative name because that is what clients match an IP address against.
    static fs::path MakeCertificate(const fs::path& folder) {
        const fs::path certificate = folder / "tls.crt";
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
            " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            (folder / "tls.key").string() + " -out " + certificate.string() + " 2>/dev/null";
        // A constructor has no result to return and cannot use fatal assertions, so a failed
        // command is reported by throwing.
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("openssl could not make a certificate");
        return certificate;
    }

    std::string SecureUrl(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(secure_.Port()) + path;
    }
    // The target is escaped to travel as one query value. In a redirect within a redirect the
    // inner one is escaped twice, ':' becoming %3A and then %253A, which leaves one layer for each
    // hop to remove.
    static std::string RedirectTo(const std::string& url) {
        return "/redirect?to=" + platform::EscapeUrl(url);
    }

    fs::path certificate_;
    test::LoopbackServer secure_;
};

TEST_F(SecureWebRequestTest, RedirectsNeverLeaveHttpsForPlainHttp) {
    const std::string plain = server_.Url("/bytes/4");
    const std::string secure = SecureUrl("/bytes/4");
    struct Case {
        std::string url;
        bool follows;
    };
    // In order: https to https, http to https, http to http, https to http, and http to https to
    // http. The last one starts plain, so it shows that the rule looks at each hop and not just at
    // the first URL.
    const Case cases[] = {
        {SecureUrl(RedirectTo(secure)), true},
        {server_.Url(RedirectTo(secure)), true},
        {server_.Url(RedirectTo(plain)), true},
        {SecureUrl(RedirectTo(plain)), false},
        {server_.Url(RedirectTo(SecureUrl(RedirectTo(plain)))), false},
    };
    for (const Case& c : cases) {
        // The certificate is self-signed, so no system store vouches for it; it has to be named as
        // its own authority.
        auto request = Fetch(c.url, {.caFile = certificate_});
        if (c.follows) {
            EXPECT_TRUE(request->Succeeded()) << c.url << ": " << request->Error();
            EXPECT_EQ(request->BodyText(), "xxxx") << c.url;
        } else {
            EXPECT_NE(request->Error().find("refused a redirect from https to plain http"), std::string::npos)
                << c.url << ": " << request->Error();
            EXPECT_EQ(request->BodyText(), "") << c.url;
        }
    }
}

TEST_F(WebRequestTest, AStalledTransferIsStoppedWellBeforeItsTimeout) {
    const fs::path target = folder_ / "stalled.bin";
    auto request =
        Fetch(server_.Url("/stall"), {.toFile = target, .lowSpeedBytesPerSecond = 100, .lowSpeedSeconds = 1});
    // The message repeats both limits from the options, which tells this stop apart from an
    // ordinary timeout.
    EXPECT_NE(request->Error().find("stalled: below 100 bytes a second for 1 s"), std::string::npos)
        << request->Error();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(folder_ / "stalled.bin.part"));
}

TEST(UrlEscape, EscapesEverythingButUnreservedAndRoundTrips) {
    // The é is two bytes in UTF-8, C3 and A9, and each is escaped by itself; '~' is unreserved and
    // stays.
    EXPECT_EQ(platform::EscapeUrl("a b/c?d=é~"), "a%20b%2Fc%3Fd%3D%C3%A9~");
    EXPECT_EQ(platform::UnescapeUrl("a%20b%2Fc%3Fd%3D%C3%A9~"), "a b/c?d=é~");
    // A '%' without two hexadecimal digits after it makes the whole result empty instead of being
    // passed through as text.
    EXPECT_FALSE(platform::UnescapeUrl("bad%2").has_value());
    EXPECT_FALSE(platform::UnescapeUrl("bad%zz").has_value());
}

}  // namespace
