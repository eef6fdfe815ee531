// The game installed into a temporary prefix, as `cmake --install` lays it out for a desktop: it
// runs from there on its own content, and its menu entry and software-centre metadata pass the
// desktops' own validators.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "gloamward_version.h"
#include "platform/render/render_target.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = "org.gloamward.Gloamward";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of `key=` in a desktop entry, or empty.
std::string DesktopValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

struct Shell {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

// Runs `command` through the shell from the root folder, far from the source tree and the build.
Shell RunShell(const fs::path& scratch, const std::string& command) {
    const fs::path log = scratch / "shell.log";
    const int status = std::system(("cd / && " + command + " >'" + log.string() + "' 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(log)};
}

class InstallTest : public testing::Test {
  protected:
    // One install for the whole suite: it copies the game and its content.
    static void SetUpTestSuite() {
        root_ =
            new fs::path(fs::path(testing::TempDir()) / ("gloamward_install_" + std::to_string(getpid())));
        fs::remove_all(*root_);
        fs::create_directories(*root_);
        const Shell install =
            RunShell(*root_, std::string("'") + GLOAMWARD_CMAKE + "' --install '" + GLOAMWARD_BUILD_DIR +
                                 "' --prefix '" + Prefix().string() + "'");
        installed_ = install.exitCode == 0;
        if (!installed_) std::fprintf(stderr, "cmake --install failed:\n%s\n", install.out.c_str());
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed (its output is above)"; }

    static fs::path Prefix() { return *root_ / "prefix"; }
    static fs::path Share() { return Prefix() / "share"; }
    static fs::path Scratch() { return *root_; }

    static inline fs::path* root_ = nullptr;
    static inline bool installed_ = false;
};

TEST_F(InstallTest, EveryFileSitsWhereDesktopsLookForIt) {
    for (const fs::path& file : {Prefix() / "bin/gloamward", Share() / "gloamward/content/scenes/Menu.scene",
                                 Share() / ("applications/" + kAppId + ".desktop"),
                                 Share() / ("metainfo/" + kAppId + ".metainfo.xml"),
                                 Share() / ("icons/hicolor/scalable/apps/" + kAppId + ".svg"),
                                 Share() / "man/man6/gloamward.6.gz", Share() / "doc/gloamward/copyright"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }

    // Each PNG is drawn at its own size from the SVG: square, with the see-through corners of a
    // round icon and an opaque middle.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const std::string side = std::to_string(size);
        const fs::path png = Share() / ("icons/hicolor/" + side + "x" + side + "/apps/" + kAppId + ".png");
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        std::string error;
        ASSERT_TRUE(platform::ReadPng(png, width, height, pixels, error)) << png << ": " << error;
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        const auto alpha = [&](int x, int y) { return pixels[static_cast<size_t>((y * width + x) * 4 + 3)]; };
        EXPECT_EQ(alpha(0, height - 1), 0);
        EXPECT_EQ(alpha(width / 2, height * 2 / 3), 255);
    }

    // The manual page is made from --help, so it lists the options.
    const Shell man =
        RunShell(Scratch(), "gzip -dc '" + (Share() / "man/man6/gloamward.6.gz").string() + "'");
    EXPECT_EQ(man.exitCode, 0);
    for (const char* option : {"\\-\\-frames", "\\-\\-data\\-dir", "\\-\\-version"}) {
        EXPECT_NE(man.out.find(option), std::string::npos) << option << " in:\n" << man.out;
    }
}

TEST_F(InstallTest, MenuEntryAndMetadataPassTheValidators) {
    const fs::path desktop = Share() / ("applications/" + kAppId + ".desktop");
    const fs::path metainfo = Share() / ("metainfo/" + kAppId + ".metainfo.xml");
    const Shell entry = RunShell(Scratch(), "desktop-file-validate '" + desktop.string() + "'");
    EXPECT_EQ(entry.exitCode, 0) << entry.out;
    // Hints may stay: the two main categories (Game, Education) earn one by design.
    EXPECT_EQ(entry.out.find("error:"), std::string::npos) << entry.out;
    EXPECT_EQ(entry.out.find("warning:"), std::string::npos) << entry.out;
    const Shell metadata =
        RunShell(Scratch(), "appstreamcli validate --no-net --explain '" + metainfo.string() + "'");
    EXPECT_EQ(metadata.exitCode, 0) << metadata.out;

    // The entry names the installed program and icon, for children's games and learning.
    const std::string text = ReadFile(desktop);
    EXPECT_EQ(DesktopValue(text, "Icon"), kAppId);
    EXPECT_EQ(DesktopValue(text, "Categories"), "Game;Education;KidsGame;");
    const std::string metadataText = ReadFile(metainfo);
    EXPECT_NE(metadataText.find("<release version=\"" + std::string(kVersion) + "\""), std::string::npos);
    EXPECT_NE(metadataText.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
}

// Started as the menu does, by the entry's Exec line on the PATH, from the root folder: the game
// reads the content installed beside it, keeps its data in the XDG data folder, and says both.
TEST_F(InstallTest, MenuEntryStartsTheInstalledGameOnItsOwnContent) {
    const std::string exec =
        DesktopValue(ReadFile(Share() / ("applications/" + kAppId + ".desktop")), "Exec");
    ASSERT_EQ(exec, "gloamward");
    const fs::path dataHome = Scratch() / "xdg-data";
    const std::string environment = "env PATH='" + (Prefix() / "bin").string() +
                                    ":/usr/bin:/bin' XDG_DATA_HOME='" + dataHome.string() + "' ";

    const Shell version = RunShell(Scratch(), environment + exec + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("gloamward ") + kVersion + "\n");
    // The same version as the text the game shows, which the build writes into the content.
    const fs::path versionText = Share() / "gloamward/content/resources/version.txt";
    if (fs::exists(versionText)) {
        EXPECT_EQ(ReadFile(versionText), kVersion);
    }

    const Shell run = RunShell(Scratch(), environment + exec + " --headless --frames 30 --seed 7");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const fs::path content = Share() / "gloamward/content";
    EXPECT_NE(run.out.find("Content folder '" + content.string() + "'"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(GLOAMWARD_CONTENT_DIR), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_directory(dataHome / "gloamward"));

    const Shell check = RunShell(Scratch(), environment + exec + " --check-content");
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("content ok"), std::string::npos) << check.out;
}

// --version is a flag like --help: it wins over the rest, and takes no value.
TEST(VersionTest, PrintsTheProjectVersionAndTakesNoValue) {
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"gloamward", "--version"}, std::string("gloamward ") + kVersion + "\n"},
        {{"gloamward", "--frames", "3", "--version"}, std::string("gloamward ") + kVersion + "\n"},
    };
    for (const auto& [args, printed] : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const CommandLineResult result =
            ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
        EXPECT_FALSE(result.commandLine);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(out.str(), printed);
        EXPECT_EQ(err.str(), "");
    }
    const char* withValue[] = {"gloamward", "--version=2"};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ParseCommandLine(2, withValue, out, err).exitCode, kUsageExitCode);
    EXPECT_EQ(err.str(), "gloamward: --version takes no value\n");
}

}  // namespace
}  // namespace gloamward::app
