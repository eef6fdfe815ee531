// The main loop of gloamward. Read this first:
//   1. start up (start_up.h): the product's names and content folder, the command line checked
//      against the game, then seed, clock, device facts and preferences;
//   2. load the first scene;
//   3. run frames until the game quits, the frame budget is spent, the window is closed, or the
//      user interrupts; each frame is shown in the window (presentation.h) and paced;
//   4. quit: OnQuit hooks, unsaved preferences saved, then everything is destroyed.
// The order of the steps inside one frame is written in platform/engine.h.

#include "game_app.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "keyboard_access.h"
#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/device/preferences_store.h"
#include "platform/input/input.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_renderer.h"
#include "presentation.h"
#include "product.h"
#include "start_up.h"

namespace gloamward::app {
namespace {

// The scene a run opens when none is asked for.
constexpr const char* kMenuScene = "Menu";

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) { g_interrupted = true; }

uint32_t PickSeed(const CommandLine& options) {
    if (options.seed) return *options.seed;
    return std::random_device{}();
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

// The scene the run starts in: `--scene` (known to exist), the menu, or else the first authored
// one. Answers 0, or 1 after one line on stderr when the scene's file is bad (the log says why).
int LoadFirstScene(const CommandLine& options) {
    std::string name = options.scene;
    if (name.empty() && platform::SceneLoading::SceneExists(kMenuScene)) name = kMenuScene;
    if (name.empty()) {
        const std::vector<std::string> scenes = platform::SceneLoading::SceneNames();
        if (scenes.empty()) {
            platform::log::Warning("No authored scene found; starting in an empty world");
            platform::Engine::Get().Scenes().ActiveScene();
            return 0;
        }
        name = scenes.front();
    }
    if (platform::SceneLoading::LoadScene(name) == nullptr) {
        fmt::print(stderr, "{}: scene {} could not be loaded (see the log)\n", kProgramName,
                   platform::log::Quoted(name));
        return 1;
    }
    return 0;
}

// `--screenshot-dir`: frames saved as frame-NNNNNN.png (NNNNNN the frame's number, from 1), every
// Nth or only the last one. A frame that cannot be written is said once and ends the screenshots;
// the run goes on.
class Screenshots {
  public:
    Screenshots(const CommandLine& options, platform::RenderTarget* target)
        : folder_(options.screenshotDir), every_(options.screenshotEvery), target_(target) {}

    bool Wanted() const { return !folder_.empty() && target_ != nullptr; }

    // Makes the folder; false after one line on stderr when it cannot be made.
    bool Prepare() const {
        if (folder_.empty()) return true;
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        if (error) {
            fmt::print(stderr, "{}: --screenshot-dir: cannot make {}: {}\n", kProgramName,
                       platform::log::Quoted(folder_.string()), error.message());
            return false;
        }
        return true;
    }

    void AfterFrame(uint64_t frame) {
        if (every_ > 0 && frame % every_ == 0) Save(frame);
    }
    void AtEnd(uint64_t frame) {
        if (every_ == 0 && frame > 0) Save(frame);
    }

  private:
    void Save(uint64_t frame) {
        if (!Wanted() || failed_) return;
        std::string error;
        if (!target_->SavePng(folder_ / fmt::format("frame-{:06}.png", frame), error)) {
            platform::log::Error("Screenshots stop: " + error);
            failed_ = true;
        }
    }

    std::filesystem::path folder_;
    uint64_t every_;
    platform::RenderTarget* target_;
    bool failed_ = false;
};

}  // namespace

int RunGame(const CommandLine& options) {
    TellTheEngineTheProduct(options);
    if (const int failed = CheckAgainstTheGame(options, std::cerr); failed != 0) return failed;
    if (options.checkContent) return CheckContent();

    platform::Engine& engine = platform::Engine::Get();
    engine.Reset();

    const uint32_t seed = PickSeed(options);
    platform::SharedRandom().Seed(seed);
    platform::log::Info(fmt::format("Seed {}", seed));

    // A window, or an off-screen frame: said once in the log.
    Presentation presentation(options);
    SetUpDeviceAndPreferences(options, presentation.Headless());
    if (options.autoplay) platform::log::Warning("--autoplay: the bot is not part of this build yet");

    std::unique_ptr<platform::Renderer> renderer;
    std::unique_ptr<platform::UiRenderer> ui;
    if (platform::RenderTarget* frame = presentation.Frame()) {
        renderer = std::make_unique<platform::Renderer>(*frame);
        ui = std::make_unique<platform::UiRenderer>(*renderer);
        ui->Install();  // the world's renderer first, then the canvases over it
    }
    Screenshots screenshots(options, presentation.Frame());
    if (!screenshots.Prepare()) return 1;

    // A run in a window shows every frame and paces itself to the display; an open-ended one
    // follows the wall clock too (each frame lasts from its start to the next one's, the pause
    // included). Headless runs and runs with a frame budget step by a fixed amount, so that they
    // are repeatable; an open-ended headless run still waits out 60 Hz instead of spinning.
    const bool openEnded = options.frames == 0;
    const bool realTime = openEnded && !presentation.Headless();
    const auto minimumFrameTime = presentation.MinimumFrameTime(openEnded);
    engine.Clock().SetFixedStep(realTime ? 0.0f : platform::GameClock::kDefaultStep);
    engine.Clock().Reset();
    platform::Input::Get().SetBackend(presentation.InputBackend());
    KeyboardAccess keyboardAccess(options.switchScan);
    keyboardAccess.Install(presentation.Frame());
    if (const int failed = LoadFirstScene(options); failed != 0) return failed;

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    uint64_t frame = 0;
    platform::Device& device = platform::GetDevice();
    while (!engine.QuitRequested() && !device.QuitRequested()) {
        if (options.frames > 0 && frame >= options.frames) break;
        if (g_interrupted) break;
        if (presentation.CloseRequested()) {
            platform::log::Info("The window was closed; quitting");
            break;
        }
        const auto started = std::chrono::steady_clock::now();
        engine.RunFrame();
        ++frame;
        // After all drawing: the frame's end (dynamic textures age), then it is shown.
        presentation.EndFrame();
        screenshots.AfterFrame(frame);
        // Wait out the rest of the frame's share instead of spinning a core.
        if (minimumFrameTime.count() > 0) std::this_thread::sleep_until(started + minimumFrameTime);
        device.ReapFinishedOpeners();
    }

    screenshots.AtEnd(frame);
    engine.Quit();
    // What the game changed and did not save yet; a store without a data folder has nowhere to.
    if (platform::PreferencesStore& preferences = platform::GetPreferencesStore();
        !preferences.FilePath().empty()) {
        preferences.Save();
    }
    ui.reset();
    renderer.reset();
    engine.Reset();
    platform::log::Info(fmt::format("Ran {} frames", frame));
    return 0;
}

}  // namespace gloamward::app
