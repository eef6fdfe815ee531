// A link of the parents' corner that the desktop cannot open: the corner shows the address, in
// the player's language, for the parent to type elsewhere; the back key closes it. The desktop's
// opener is the edge this machine lacks, so PATH holds a folder of the test's own: empty (no
// opener), or with a stand-in that fails or succeeds. The taps go through the real input path.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "corner_driver.h"
#include "drawn_frame.h"
#include "platform/device/device.h"

namespace {

namespace fs = std::filesystem;
using e2e::FindBelow;
using e2e::TextOf;
using platform::SceneObject;

struct OpenerCase {
    const char* name;
    const char* script;  // the opener's body; nullptr: no opener on PATH
    bool shown;          // the address is shown
};

class UnopenedAddress : public e2e::CornerDriver, public ::testing::WithParamInterface<OpenerCase> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Configure("fr", true));
        std::string folder = (fs::temp_directory_path() / "gw-opener-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        openerFolder_ = folder;
        if (const char* script = GetParam().script) {
            const fs::path opener = openerFolder_ / platform::Device::kUrlOpener;
            std::ofstream(opener) << "#!/bin/sh\n" << script << "\n";
            fs::permissions(opener, fs::perms::owner_all);
        }
        if (const char* path = std::getenv("PATH")) oldPath_ = path;
        ::setenv("PATH", openerFolder_.c_str(), 1);
        // Drawn once, for a look at the address as it is shown (GW_SCREENSHOT_DIR).
        drawing_ = GetParam().script != nullptr && GetParam().shown;
        if (drawing_) {
            ASSERT_NO_FATAL_FAILURE(drawn_.Open());
        }
    }
    void TearDown() override {
        if (oldPath_) ::setenv("PATH", oldPath_->c_str(), 1);
        CornerDriver::TearDown();
        fs::remove_all(openerFolder_);
    }

    // Runs frames, as the app does, collecting finished openers after each, until none runs.
    bool OpenerDone() {
        return RunUntil([] {
            platform::GetDevice().ReapFinishedOpeners();
            if (!platform::GetDevice().OpenerRunning()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return false;
        });
    }

    e2e::DrawnFrame drawn_;
    bool drawing_ = false;
    fs::path openerFolder_;
    std::optional<std::string> oldPath_;
};

TEST_P(UnopenedAddress, TheCornerShowsWhatTheDesktopCouldNotOpen) {
    const OpenerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenTheCorner());
    SceneObject& overlay = Part("Unopened Address");
    ASSERT_FALSE(overlay.ActiveSelf());

    const struct {
        const char* tile;
        const char* typed;
    } links[] = {{"Other Apps", "https://apps.gloamward.example/"}, {"Report", "support@gloamward.example"}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.tile);
        ASSERT_NO_FATAL_FAILURE(TapUi(Part(link.tile)));
        ASSERT_NO_FATAL_FAILURE(Answer(true));
        ASSERT_TRUE(OpenerDone());
        Frame();
        ASSERT_EQ(overlay.ActiveSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(TextOf(*FindBelow(overlay, "Address")), link.typed);
        EXPECT_EQ(TextOf(*FindBelow(overlay, "Explanation")).rfind("Cet appareil n'a pas pu ouvrir", 0), 0u)
            << "in the player's language: " << TextOf(*FindBelow(overlay, "Explanation"));
        if (drawing_) {
            Frames(2);
            drawn_.Keep(std::string("unopened-") + link.tile);
        }
        Back();
        EXPECT_FALSE(overlay.ActiveSelf());
        EXPECT_TRUE(corner_->ActiveSelf()) << "the back key closed the address only";
    }
}

INSTANTIATE_TEST_SUITE_P(Openers, UnopenedAddress,
                         ::testing::Values(OpenerCase{"Missing", nullptr, true},
                                           OpenerCase{"Failing", "exit 1", true},
                                           OpenerCase{"Working", "exit 0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
