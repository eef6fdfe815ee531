// The main loop of gloamward. Read this first:
//   1. start up (start_up.h): the product's names and content folder, the command line checked
//      against the game, then seed, clock, device facts and preferences;
//   2. the run's files: the input script to play, the input recording and the events file;
//   3. the input: the window's events, then the script's or the autoplay bot's, recorded or not;
//   4. load the first scene;
//   5. run frames until the game quits, the frame budget is spent, the window is closed, a signal
//      asks the run to end (SIGINT, SIGTERM, SIGHUP), or the autoplay bot is done (finished or
//      stuck); each frame is shown in the window (presentation.h) and paced;
//   6. quit: OnQuit hooks, unsaved preferences saved, then everything is destroyed; the autoplay
//      bot's summary, or why it did not finish, then the run's files closed, each that could not
//      be written whole named in one line.
// The order of the steps inside one frame is written in platform/engine.h.

#include "game_app.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "autoplay.h"
#include "events_file.h"
#include "input_recorder.h"
#include "input_script.h"
#include "input_script_player.h"
#include "input_sources.h"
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

// The signal that asked the run to end, 0 while none has: the frame loop reads it and the run ends
// as at the end of its frames, so that the files it writes are closed whole.
std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void OnQuitSignal(int signal) { g_quitSignal = signal; }

// While it lives, an interrupt (Ctrl+C), a termination request or a hang-up (the terminal closed)
// asks the run to end instead of killing it; a second one of the same kind kills it as usual. A
// signal the run was started ignoring (nohup, a background job) stays ignored.
class QuitSignals {
  public:
    QuitSignals() {
        g_quitSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i].number, nullptr, &before_[i]);
            if (before_[i].sa_handler != SIG_IGN) sigaction(kSignals[i].number, &action, nullptr);
        }
    }
    ~QuitSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i].number, &before_[i], nullptr);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The name of the signal that asked the run to end; nullptr while none has.
    static const char* Received() {
        const int number = g_quitSignal;
        for (const Signal& signal : kSignals) {
            if (signal.number == number) return signal.name;
        }
        return nullptr;
    }

  private:
    struct Signal {
        int number;
        const char* name;
    };
    static constexpr std::array<Signal, 3> kSignals = {
        {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}};
    std::array<struct sigaction, kSignals.size()> before_{};
};

uint32_t PickSeed(const CommandLine& options) {
    if (options.seed) return *options.seed;
    return std::random_device{}();
}

// `--check-content`: every authored file, one line per fault; exit 0 when all is well. Content
// that reads well but has no menu cannot be played: a run opens on the menu and every way back
// leads there.
int CheckContent() {
    size_t files = 0;
    std::vector<std::string> faults = platform::CheckContent(platform::Resources::ContentRoot(), &files);
    if (files > 0 && !platform::SceneLoading::SceneExists(kMenuScene)) {
        faults.push_back(platform::ContentFileName(std::string("scenes/") + kMenuScene + ".scene") +
                         ": no menu scene; a run opens on it and every way back leads there");
    }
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

// The files a run reads and writes besides content and preferences.
struct RunFiles {
    std::optional<std::vector<ScriptedInputEvent>> script;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<EventsFile> events;
};

// Reads the input script and opens the files to write; answers 0, or kUsageExitCode after one
// line on stderr naming the option, the file and what is wrong. Logs nothing.
int OpenRunFiles(const CommandLine& options, uint32_t seed, RunFiles& files) {
    using platform::log::Quoted;
    std::string error;
    if (!options.inputScript.empty()) {
        std::vector<ScriptedInputEvent> script;
        if (!ReadInputScript(options.inputScript, script, error)) {
            return ReportUsageError(std::cerr, "--input-script: " + Quoted(options.inputScript.string()) +
                                                   (error.starts_with("line ") ? ", " : " ") + error);
        }
        files.script = std::move(script);
    }
    if (!options.recordInput.empty()) {
        const std::string header = fmt::format(
            "Pointer and key events of a run of {} with --seed {} --window-size {}x{}.\n"
            "Play them again with the same options and --input-script FILE.",
            kProgramName, seed, options.windowSize.width, options.windowSize.height);
        files.recorder = InputRecorder::Open(options.recordInput.string(), header, error);
        if (files.recorder == nullptr) {
            return ReportUsageError(std::cerr,
                                    "--record-input: " + Quoted(options.recordInput.string()) + " " + error);
        }
    }
    if (!options.eventsFile.empty()) {
        files.events = EventsFile::Open(options.eventsFile.string(), error);
        if (files.events == nullptr) {
            return ReportUsageError(std::cerr,
                                    "--events: " + Quoted(options.eventsFile.string()) + " " + error);
        }
    }
    return 0;
}

// Closes the files the run wrote, at its end; answers 0, or kUsageExitCode after one line on
// stderr for each that did not get all the run wrote, naming the option, the file and why, as
// OpenRunFiles does for one that cannot be written at all.
int CloseRunFiles(const CommandLine& options, RunFiles& files) {
    using platform::log::Quoted;
    int status = 0;
    std::string error;
    if (files.recorder != nullptr && !files.recorder->Close(error)) {
        status = ReportUsageError(std::cerr, "--record-input: " + Quoted(options.recordInput.string()) + " " +
                                                 error + "; the recording is not whole");
    }
    if (files.events != nullptr && !files.events->Close(error)) {
        status = ReportUsageError(std::cerr, "--events: " + Quoted(options.eventsFile.string()) + " " +
                                                 error + "; the file is not whole");
    }
    return status;
}

// The autoplay bot's last word: its summary on stdout and 0 when it finished, else why not on
// stderr and 1. Made while the world still stands.
struct AutoplayVerdict {
    std::string line;
    bool finished = false;
};

AutoplayVerdict Judge(const Autoplay& bot, uint64_t frames, bool budgetSpent) {
    if (bot.Finished()) {
        return {fmt::format("autoplay: levels={} pairs={} misses={} frames={}", bot.Levels(), bot.Pairs(),
                            bot.Misses(), frames),
                true};
    }
    if (bot.Stuck()) {
        return {fmt::format("autoplay: stuck after {} frames, nothing happened for {:g} s of game time, {}",
                            frames, Autoplay::kStallSeconds, bot.Whereabouts())};
    }
    if (budgetSpent)
        return {fmt::format("autoplay: not finished within {} frames, {}", frames, bot.Whereabouts())};
    return {fmt::format("autoplay: stopped after {} frames before the game was finished, {}", frames,
                        bot.Whereabouts())};
}

}  // namespace

int RunGame(const CommandLine& options, const RunSettings& settings) {
    TellTheEngineTheProduct(options);
    if (const int failed = CheckAgainstTheGame(options, std::cerr); failed != 0) return failed;
    if (options.checkContent) return CheckContent();

    // From here on a signal that ends the run lets it end as at the end of its frames.
    const QuitSignals quitSignals;
    const uint32_t seed = PickSeed(options);
    RunFiles files;
    if (const int failed = OpenRunFiles(options, seed, files); failed != 0) return failed;

    platform::Engine& engine = platform::Engine::Get();
    engine.Reset();

    platform::SharedRandom().Seed(seed);
    platform::log::Info(fmt::format("Seed {}", seed));

    // A window, or an off-screen frame: said once in the log.
    Presentation presentation(options);
    SetUpDeviceAndPreferences(options, presentation.Headless());
    platform::Window* window = presentation.GameWindow();
    if (const FullscreenChoice start = ChooseFullscreen(options, platform::GetPreferencesStore());
        window == nullptr) {
        if (start.fullscreen || options.fullscreen) {
            platform::log::Info(fmt::format("Headless: {} (from {}) does not apply",
                                            start.fullscreen ? "fullscreen" : "the window", start.decidedBy));
        }
    } else if (start.fullscreen && window->SetFullscreen(true)) {
        platform::log::Info(
            fmt::format("Fullscreen (from {}): {} x {}", start.decidedBy, window->Width(), window->Height()));
    }

    std::unique_ptr<platform::Renderer> renderer;
    std::unique_ptr<platform::UiRenderer> ui;
    if (platform::RenderTarget* frame = presentation.Frame(); frame != nullptr && settings.draw) {
        renderer = std::make_unique<platform::Renderer>(*frame);
        ui = std::make_unique<platform::UiRenderer>(*renderer);
        ui->Install();  // the world's renderer first, then the canvases over it
    }
    Screenshots screenshots(options, presentation.Frame());
    if (!screenshots.Prepare()) return 1;

    // A run in a window shows every frame and paces itself to the display; an open-ended one
    // follows the wall clock too (each frame lasts from its start to the next one's, the pause
    // included). Headless runs and runs with a frame budget step by a fixed amount, so that they
    // are repeatable; an open-ended headless run still waits out 60 Hz instead of spinning, but
    // the autoplay bot races through its game headless (it has a budget of its own).
    const bool openEnded = options.frames == 0 && !(options.autoplay && presentation.Headless());
    const bool realTime = openEnded && !presentation.Headless();
    const uint64_t budget = options.frames > 0 ? options.frames
                            : options.autoplay ? Autoplay::kFrameBudget
                                               : 0;
    const auto minimumFrameTime = presentation.MinimumFrameTime(openEnded);
    engine.Clock().SetFixedStep(realTime ? 0.0f : platform::GameClock::kDefaultStep);
    engine.Clock().Reset();

    // The input: the window's events, then the driver's; through the recorder when there is one.
    std::unique_ptr<Autoplay> bot;
    if (options.autoplay) bot = std::make_unique<Autoplay>(seed);
    std::optional<InputScriptPlayer> script;
    if (files.script) script.emplace(std::move(*files.script));
    platform::InputBackend* driver = bot != nullptr ? &bot->Input() : script ? &*script : nullptr;
    InputSources sources(presentation.InputBackend(), driver);
    if (files.recorder != nullptr) {
        files.recorder->SetSource(&sources);
        sources.Attach(*files.recorder);
    } else {
        sources.Attach(sources);
    }
    KeyboardAccess keyboardAccess(options.switchScan);
    keyboardAccess.Install(presentation.Frame());
    if (files.events != nullptr) files.events->FollowFocus(&keyboardAccess.Ring());
    if (const int failed = LoadFirstScene(options); failed != 0) return failed;
    if (files.events != nullptr) files.events->AfterFrame(1);

    uint64_t frame = 0;
    platform::Device& device = platform::GetDevice();
    while (!engine.QuitRequested() && !device.QuitRequested()) {
        if (budget > 0 && frame >= budget) break;
        if (const char* signal = QuitSignals::Received()) {
            platform::log::Info(fmt::format("{}: quitting", signal));
            break;
        }
        if (presentation.CloseRequested()) {
            platform::log::Info("The window was closed; quitting");
            break;
        }
        if (bot != nullptr) {
            bot->BeforeFrame();
            if (bot->Finished() || bot->Stuck()) break;
        }
        const auto started = std::chrono::steady_clock::now();
        engine.RunFrame();
        ++frame;
        if (files.events != nullptr) files.events->AfterFrame(frame);
        if (window != nullptr && window->TakeFullscreenSwitch()) {
            const bool fullscreen = window->Fullscreen();
            platform::log::Info(fmt::format("{}: {} x {}", fullscreen ? "Fullscreen" : "Back in a window",
                                            window->Width(), window->Height()));
            KeepFullscreen(fullscreen, platform::GetPreferencesStore());
        }
        // After all drawing: the frame's end (dynamic textures age), then it is shown.
        presentation.EndFrame();
        screenshots.AfterFrame(frame);
        // Wait out the rest of the frame's share instead of spinning a core.
        if (minimumFrameTime.count() > 0) std::this_thread::sleep_until(started + minimumFrameTime);
        device.ReapFinishedOpeners();
    }

    screenshots.AtEnd(frame);
    const std::optional<AutoplayVerdict> verdict =
        bot != nullptr ? std::optional(Judge(*bot, frame, budget > 0 && frame >= budget)) : std::nullopt;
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
    if (settings.framesRun != nullptr) *settings.framesRun = frame;
    int status = 0;
    if (verdict) {
        if (!settings.quiet) fmt::print(verdict->finished ? stdout : stderr, "{}\n", verdict->line);
        status = verdict->finished ? 0 : 1;
    }
    // A file the run could not write whole outweighs the verdict: what it should hold is lost.
    if (const int failed = CloseRunFiles(options, files); failed != 0) status = failed;
    return status;
}

}  // namespace gloamward::app
