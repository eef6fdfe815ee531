// The main loop of gloamward. Read this first:
//   1. set the world up from the command line (content folder, seed, clock, device facts);
//   2. load the first scene;
//   3. run frames until the game quits, the frame budget is spent, or the user interrupts;
//   4. quit: OnQuit hooks, then everything is destroyed.
// The order of the steps inside one frame is written in platform/engine.h.

#include "game_app.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/device.h"

namespace gloamward::app {
namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

uint32_t PickSeed(const CommandLine& options) {
    if (options.seed) return *options.seed;
    return std::random_device{}();
}

// Tells the device what the command line says. False (with one line on stderr) when it cannot.
bool ConfigureDevice(const CommandLine& options, bool headless) {
    platform::DeviceSetup setup;
    if (!options.lang.empty()) {
        setup.language = platform::ParseLanguageCode(options.lang);
        if (!setup.language) {
            fmt::print(stderr, "gloamward: --lang: '{}' is not a language the game knows\n", options.lang);
            return false;
        }
    }
    setup.offline = options.offline;
    setup.headless = headless;
    if (!options.dataDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.dataDir, error);
        if (error) {
            fmt::print(stderr, "gloamward: --data-dir: cannot create '{}': {}\n", options.dataDir.string(),
                       error.message());
            return false;
        }
        setup.dataDirectory = options.dataDir;
    } else if (auto folder = platform::DefaultDataDirectory()) {
        setup.dataDirectory = *folder;
    }
    platform::GetDevice().Configure(setup);
    return true;
}

// `--check-content`: every authored file, one line per fault; exit 0 when all is well.
int CheckContent() {
    size_t files = 0;
    const std::vector<std::string> faults =
        platform::CheckContent(platform::Resources::ContentRoot(), &files);
    for (const auto& fault : faults)
        fmt::print("{}\n", fault);
    if (!faults.empty()) {
        fmt::print(stderr, "content has {} fault{} in {} files\n", faults.size(),
                   faults.size() == 1 ? "" : "s", files);
        return 1;
    }
    fmt::print("content ok: {} files\n", files);
    return 0;
}

// The scene the run starts in: `--scene`, or the first authored one. Answers 0, or the exit code
// after one line on stderr: 2 when the named scene does not exist (a bad command line), 1 when the
// scene's file is bad (the log says why).
int LoadFirstScene(const CommandLine& options) {
    std::string name = options.scene;
    if (name.empty()) {
        const std::vector<std::string> scenes = platform::SceneLoading::SceneNames();
        if (scenes.empty()) {
            platform::log::Warning("No authored scene found; starting in an empty world");
            platform::Engine::Get().Scenes().ActiveScene();
            return 0;
        }
        name = scenes.front();
    } else if (!platform::SceneLoading::SceneExists(name)) {
        fmt::print(stderr, "gloamward: --scene: no scene named '{}'\n", name);
        return kUsageExitCode;
    }
    if (platform::SceneLoading::LoadScene(name) == nullptr) {
        fmt::print(stderr, "gloamward: scene '{}' could not be loaded (see the log)\n", name);
        return 1;
    }
    return 0;
}

// The content folder when --content names none: the source tree's for a build that runs where it
// was built, else the installed one beside the executable (<prefix>/share/gloamward/content).
std::filesystem::path DefaultContentDir() {
    const std::filesystem::path built = GLOAMWARD_CONTENT_DIR;
    std::error_code error;
    if (std::filesystem::is_directory(built, error)) return built;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            exe.parent_path().parent_path() / "share" / "gloamward" / "content";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return built;
}

}  // namespace

int RunGame(const CommandLine& options) {
    platform::Resources::SetContentRoot(options.contentDir.empty() ? DefaultContentDir()
                                                                   : options.contentDir);
    if (options.checkContent) return CheckContent();

    platform::Engine& engine = platform::Engine::Get();
    engine.Reset();

    const uint32_t seed = PickSeed(options);
    platform::SharedRandom().Seed(seed);
    platform::log::Info(fmt::format("Seed {}", seed));

    // No window backend yet: every run draws nothing and runs off-screen.
    const bool headless = true;
    if (!options.headless) platform::log::Info("No display backend available; running headless");
    if (!ConfigureDevice(options, headless)) return kUsageExitCode;
    if (options.autoplay) platform::log::Warning("--autoplay: the bot is not part of this build yet");
    if (!options.screenshotDir.empty()) platform::log::Warning("--screenshot-dir: nothing is drawn yet");

    // An open-ended run paces itself to the display rate. Shown in a window and paced, the game
    // follows the wall clock (each frame lasts from its start to the next one's, the pause
    // included); headless runs and runs with a frame budget step by a fixed amount, so that they
    // are repeatable.
    const bool paced = options.frames == 0;
    const bool realTime = paced && !headless;
    engine.Clock().SetFixedStep(realTime ? 0.0f : platform::GameClock::kDefaultStep);
    engine.Clock().Reset();
    if (const int failed = LoadFirstScene(options); failed != 0) return failed;

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    uint64_t frame = 0;
    const auto frameBudget = std::chrono::duration<double>(platform::GameClock::kDefaultStep);
    platform::Device& device = platform::GetDevice();
    while (!engine.QuitRequested() && !device.QuitRequested()) {
        if (options.frames > 0 && frame >= options.frames) break;
        if (g_interrupted) break;
        const auto started = std::chrono::steady_clock::now();
        engine.RunFrame();
        ++frame;
        // Paced: wait out the rest of the frame's share instead of spinning a core.
        if (paced) std::this_thread::sleep_until(started + frameBudget);
        device.ReapFinishedOpeners();
    }

    engine.Quit();
    engine.Reset();
    platform::log::Info(fmt::format("Ran {} frames", frame));
    return 0;
}

}  // namespace gloamward::app
