// The promotion server is a setting of the content (Settings/Addresses.asset), shipped empty: a
// run of the real game then makes no download cache and sends nothing to anyone, online or not.
// With a server set, the menu's promotion loader leaves the cache made and cleaned of the files
// nobody read for a week; the loader still requests nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/web/loopback_server.h"
#include "promotion/downloader_fixture.h"
#include "run_gloamward.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

struct PromotionCase {
    const char* name;
    bool serverSet;
    bool offline;
};

class PromotionSettings : public ::testing::TestWithParam<PromotionCase> {
  protected:
    void SetUp() override {
        std::string folder = (fs::temp_directory_path() / "gw-promotion-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        base_ = folder;
        fs::create_directories(base_ / "served");
        fs::create_directories(base_ / "data");
    }
    void TearDown() override { fs::remove_all(base_); }

    // A copy of the shipped content whose settings name `server` as the promotion server.
    fs::path ContentWithServer(const std::string& server) {
        const fs::path content = base_ / "content";
        fs::copy(GLOAMWARD_CONTENT_DIR, content, fs::copy_options::recursive);
        const fs::path settings = content / "resources" / "Settings" / "Addresses.asset";
        nlohmann::json json = nlohmann::json::parse(std::ifstream(settings));
        json["fields"]["promotionServer"] = server;
        std::ofstream(settings, std::ios::trunc) << json.dump(1);
        return content;
    }

    std::string Requests() const { return test::ReadAll(base_ / "served" / ".requests"); }

    fs::path base_;
};

TEST_P(PromotionSettings, ARunMakesACacheOnlyForASetServerAndSendsNothing) {
    const PromotionCase& c = GetParam();
    test::LoopbackServer server(test::HttpServerScript(), {(base_ / "served").string()});
    const fs::path cache = base_ / "data" / "Assets";
    fs::path content = GLOAMWARD_CONTENT_DIR;
    if (c.serverSet) {
        content = ContentWithServer(server.Url("/promotion"));
        fs::create_directories(cache);
        std::ofstream(cache / "stale.png") << "stale";
        std::ofstream(cache / "fresh.png") << "fresh";
        test::SetAccessedDaysAgo(cache / "stale.png", 8);
        test::SetAccessedDaysAgo(cache / "fresh.png", 1);
    }
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "20",
                                     "--content",
                                     content.string(),
                                     "--data-dir",
                                     (base_ / "data").string()};
    if (c.offline) args.push_back("--offline");
    const ProcessOutput run = RunGloamward(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_EQ(Requests(), "") << "nothing is sent to the server";
    if (!c.serverSet) {
        EXPECT_FALSE(fs::exists(cache)) << "no cache without a server";
        return;
    }
    EXPECT_TRUE(fs::exists(cache / "fresh.png"));
    EXPECT_EQ(fs::exists(cache / "stale.png"), c.offline) << "cleaned only when online";
}

INSTANTIATE_TEST_SUITE_P(Runs, PromotionSettings,
                         ::testing::Values(PromotionCase{"Shipped", false, false},
                                           PromotionCase{"ShippedOffline", false, true},
                                           PromotionCase{"ServerSet", true, false},
                                           PromotionCase{"ServerSetOffline", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gloamward::app
