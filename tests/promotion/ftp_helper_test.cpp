/*
 * Runs `FTPHelper` against a scripted FTP server on the loopback address that serves a temporary
 * folder, and judges each operation by the files on both sides and by the log. The fixture
 * captures the log for the whole of a test and, when it ends, checks that no line holds the
 * password, so every fixture test carries that check too. Failures are not thrown: they show up as
 * empty answers and log lines.
 */
#include "promotion/ftp_helper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/web/loopback_server.h"

namespace {

namespace fs = std::filesystem;
using Orvelle::Bellmast::FTPHelper;

constexpr const char* kPassword = "s3cret-Pa55";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class FtpHelperTest : public ::testing::Test {
  protected:
    // Both folders are made in the initialiser of `served_`, before the server starts on one of
    // them.
    FtpHelperTest()
        : base_(fs::temp_directory_path() / ("gw_ftp_" + std::to_string(::getpid()))),
          served_((fs::create_directories(base_ / "served"), fs::create_directories(base_ / "local"),
                   base_ / "served")),
          server_(std::string(GLOAMWARD_TESTS_DIR) + "/promotion/ftp_test_server.py",
                  {served_.string(), "child", kPassword}),
          host_("ftp://127.0.0.1:" + std::to_string(server_.Port())) {}
    // Runs after the test body, while the members still exist, so the captured lines can be read
    // here and a failed check still counts against the test.
    ~FtpHelperTest() override {
        for (const auto& line : log_.Lines())
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        fs::remove_all(base_);
    }

    // Members are initialised in this order and depend on it: `served_` needs `base_`, the server
    // needs `served_`, and `host_` needs the port of the running server.
    fs::path base_;
    fs::path served_;
    test::LoopbackServer server_;
    std::string host_;
    platform::log::Capture log_;
};

TEST_F(FtpHelperTest, EveryOperationWorksAgainstARealServer) {
    FTPHelper ftp(host_, "child", kPassword);
    const std::string payload(5000, 'p');  // more than one chunk
    WriteAll(base_ / "local/up.bin", payload);

    ftp.CreateDirectory("box");
    EXPECT_TRUE(fs::is_directory(served_ / "box"));
    ftp.Upload("box/up.bin", (base_ / "local/up.bin").string());
    EXPECT_EQ(ReadAll(served_ / "box/up.bin"), payload);
    EXPECT_EQ(ftp.GetFileSize("box/up.bin"), "5000");
    const auto stamp = ftp.GetFileCreatedDateTime("box/up.bin");
    ASSERT_TRUE(stamp.has_value());
    // The FTP time stamp is YYYYMMDDHHMMSS, 14 digits. Only its length and century are checked,
    // because the rest changes with each run.
    EXPECT_EQ(stamp->size(), 14u) << *stamp;
    EXPECT_EQ(stamp->substr(0, 2), "20");

    WriteAll(served_ / "box/second.txt", "two");
    auto names = ftp.DirectoryListSimple("box");
    ASSERT_FALSE(names.empty());
    // A listing ends in an empty string, so two files give three elements. It is dropped before
    // sorting, which would move it to the front, and the sorting is needed because the server's
    // order is not fixed.
    EXPECT_EQ(names.back(), "");
    names.pop_back();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"second.txt", "up.bin"}));
    const auto detailed = ftp.DirectoryListDetailed("box");
    ASSERT_EQ(detailed.size(), 3u);
    EXPECT_NE((detailed[0] + detailed[1]).find("5000"), std::string::npos);

    ftp.Rename("box/up.bin", "box/renamed.bin");
    EXPECT_FALSE(fs::exists(served_ / "box/up.bin"));
    EXPECT_TRUE(fs::exists(served_ / "box/renamed.bin"));
    // An older local file is in the way, and a successful download must replace it.
    WriteAll(base_ / "local/down.bin", "old");
    ftp.Download("box/renamed.bin", (base_ / "local/down.bin").string());
    EXPECT_EQ(ReadAll(base_ / "local/down.bin"), payload);
    ftp.Delete("box/renamed.bin");
    EXPECT_FALSE(fs::exists(served_ / "box/renamed.bin"));
    // Success logs nothing. The streamed `front()` is evaluated only when the check fails, so it
    // is never called on an empty list.
    EXPECT_TRUE(log_.Lines().empty()) << log_.Lines().front();
}

TEST_F(FtpHelperTest, FailuresAreLoggedAndAnswerEmptyWithoutThePassword) {
    FTPHelper ftp(host_, "child", kPassword);
    WriteAll(base_ / "local/kept.bin", "old");
    // A failed download must leave the earlier local file alone and no partial file beside it.
    ftp.Download("missing.bin", (base_ / "local/kept.bin").string());
    EXPECT_EQ(ReadAll(base_ / "local/kept.bin"), "old");
    EXPECT_FALSE(fs::exists(base_ / "local/kept.bin.part"));
    ftp.Upload("x.bin", (base_ / "local/none.bin").string());
    EXPECT_FALSE(fs::exists(served_ / "x.bin"));
    ftp.Delete("missing.bin");
    ftp.Rename("missing.bin", "other.bin");
    fs::create_directories(served_ / "taken");
    ftp.CreateDirectory("taken");
    EXPECT_EQ(ftp.GetFileSize("missing.bin"), "");
    // The optional holds an empty string here; an empty optional would not compare equal to "".
    EXPECT_EQ(ftp.GetFileCreatedDateTime("missing.bin"), "");
    EXPECT_EQ(ftp.DirectoryListSimple("nowhere"), std::vector<std::string>{""});
    EXPECT_EQ(ftp.DirectoryListDetailed("nowhere"), std::vector<std::string>{""});
    // Nine operations failed above, from the download to the detailed listing, and each must leave
    // at least one line.
    EXPECT_GE(log_.Lines().size(), 9u);
    EXPECT_TRUE(log_.Contains("DELE")) << log_.Lines().front();

    // A wrong password, and a host that carries it: logged, never the password itself.
    FTPHelper wrong(host_, "child", "not-" + std::string(kPassword));
    // The wrong password contains the right one, so the fixture's final search would find it in
    // the log as well.
    EXPECT_EQ(wrong.DirectoryListSimple(""), std::vector<std::string>{""});
    FTPHelper inHost("ftp://child:" + std::string(kPassword) + "@127.0.0.1:" + std::to_string(server_.Port()),
                     "child", "wrong");
    EXPECT_EQ(inHost.GetFileSize("missing.bin"), "");
    EXPECT_TRUE(log_.Contains("ftp://127.0.0.1:"));
}

// A CR or LF in any argument would end the command and start one of the caller's choosing.
TEST_F(FtpHelperTest, ControlCharactersInAnyArgumentAreRefusedAndNothingIsSent) {
    WriteAll(served_ / "small.bin", "keep me");
    WriteAll(base_ / "local/up.bin", "up");
    FTPHelper ftp(host_, "child", kPassword);
    // Sent as it is, this would become two commands, the second deleting `small.bin`. That file
    // still being there is the proof that nothing got through.
    const std::string injected = "x\r\nDELE small.bin";
    ftp.Delete(injected);
    ftp.Rename(injected, "y");
    ftp.Rename("small.bin", "y\nDELE small.bin");
    ftp.CreateDirectory("d\rDELE small.bin");
    ftp.Upload(injected, (base_ / "local/up.bin").string());
    ftp.Download(injected, (base_ / "local/down.bin").string());
    EXPECT_EQ(ftp.GetFileSize(injected), "");
    // DEL and tab are refused as well, not only the line ends.
    EXPECT_EQ(ftp.GetFileCreatedDateTime("a\x7f"), "");
    EXPECT_EQ(ftp.DirectoryListSimple("\tnowhere"), std::vector<std::string>{""});
    FTPHelper badUser(host_, "child\r\nDELE small.bin", kPassword);
    badUser.Delete("other.bin");
    FTPHelper badPassword(host_, "child", std::string(kPassword) + "\r\nDELE small.bin");
    badPassword.Delete("other.bin");

    EXPECT_EQ(ReadAll(served_ / "small.bin"), "keep me");
    EXPECT_FALSE(fs::exists(served_ / "y"));
    EXPECT_FALSE(fs::exists(base_ / "local/down.bin"));
    // Exactly one line for each refused call: nine on `ftp`, one with the bad user and one with
    // the bad password.
    ASSERT_EQ(log_.Lines().size(), 11u);
    for (const auto& line : log_.Lines()) {
        EXPECT_NE(line.find("control character"), std::string::npos) << line;
        // The message must not repeat the raw argument, or a carriage return would end up in the
        // log.
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
}

// Credentials in the host address are masked whole, even when the password holds a '/'.
TEST_F(FtpHelperTest, CredentialsInTheHostAddressNeverReachTheLog) {
    for (const std::string info : {"child:s3cret/Pa55W0rdz", "child:s3cret@Pa55/W0rdz", "child:/Pa55W0rdz"}) {
        FTPHelper ftp("ftp://" + info + "@127.0.0.1:" + std::to_string(server_.Port()), "child", "wrong");
        ftp.Delete("missing.bin");
        ASSERT_FALSE(log_.Lines().empty()) << info;
        // Searched piece by piece, since masking that stopped at the first '@' or '/' would leave
        // only part of the password: `child:s3cret@Pa55/W0rdz` cut at its first '@' still shows
        // the last two pieces.
        for (const auto& line : log_.Lines())
            for (const char* piece : {"s3cret", "Pa55", "W0rdz"})
                EXPECT_EQ(line.find(piece), std::string::npos) << line;
    }
}

TEST_F(FtpHelperTest, AnEmptyListingIsOneEmptyString) {
    fs::create_directories(served_ / "empty");
    FTPHelper ftp(host_, "child", kPassword);
    // The same answer as for a folder that cannot be listed, so only the log tells the two apart.
    EXPECT_EQ(ftp.DirectoryListSimple("empty"), std::vector<std::string>{""});
}

}  // namespace
