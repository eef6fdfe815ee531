// The first level of a seeded game as a listener hears it: the autoplay bot's game is recorded as
// an input script, then replayed twice at the game's own pace through OpenAL Soft's wave-file
// output, once with the real content and once with its music and ambience replaced by silence.
// The full mix must never reach full scale; the quiet one must sound at every selection, won pair
// and failed pair that the events file names, and be silent before the first of them.

#include <signal.h>
#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game_runs.h"

namespace gloamward::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kSeed = "1";
constexpr const char* kSize = "320x180";
constexpr double kFrameSeconds = 1.0 / 60.0;  // a headless run's fixed step
// How late a sound may start after the frame that played it: the mixer's latency, plus what a
// replay that cannot quite keep 60 frames a second falls behind.
constexpr double kLatestStart = 0.3;
// How much longer than their frames the menu and the level's loading may take in a slow build.
constexpr double kLoadingLag = 5.0;
// How far a busy machine may put a replay further behind between two heard events.
constexpr double kFallingBehind = 1.0;
constexpr float kSoundingPeak = 0.01f;  // above this, a 10 ms window is heard

struct Recording {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // interleaved
};

Recording ReadWave(const std::string& file) {
    Recording recording;
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (in == nullptr) {
        ADD_FAILURE() << "cannot read " << file << ": " << sf_strerror(nullptr);
        return recording;
    }
    recording.channels = info.channels;
    recording.frequency = info.samplerate;
    recording.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    recording.samples.resize(static_cast<size_t>(sf_readf_float(in, recording.samples.data(), info.frames)) *
                             static_cast<size_t>(info.channels));
    sf_close(in);
    return recording;
}

// The start of the first 10 ms from `from` seconds on that is heard, in seconds (the length when
// none is).
double FirstSounding(const Recording& r, double from = 0.0) {
    const size_t window = static_cast<size_t>(r.frequency / 100) * static_cast<size_t>(r.channels);
    for (size_t start = static_cast<size_t>(from * 100) * window; start + window <= r.samples.size();
         start += window) {
        for (size_t i = start; i < start + window; ++i) {
            if (std::abs(r.samples[i]) > kSoundingPeak) return static_cast<double>(start / window) / 100.0;
        }
    }
    return static_cast<double>(r.samples.size()) / r.channels / r.frequency;
}

// The loudest sample between `from` and `to` seconds.
float PeakBetween(const Recording& r, double from, double to) {
    const auto index = [&](double seconds) {
        const double frame = std::clamp(seconds, 0.0, 1e6) * r.frequency;
        return std::min(r.samples.size(), static_cast<size_t>(frame) * static_cast<size_t>(r.channels));
    };
    float peak = 0.0f;
    for (size_t i = index(from); i < index(to); ++i)
        peak = std::max(peak, std::abs(r.samples[i]));
    return peak;
}

// A one-second silent clip, to stand in for a piece of music or ambience.
void WriteSilence(const fs::path& file) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << file;
    const std::vector<short> zeros(22050, 0);
    sf_write_short(out, zeros.data(), static_cast<sf_count_t>(zeros.size()));
    sf_close(out);
}

// The shipped content with every clip of the given audio folders silenced.
void CopyContentWithoutBackground(const fs::path& target) {
    fs::copy(GLOAMWARD_CONTENT_DIR, target, fs::copy_options::recursive);
    for (const char* folder : {"Music", "Ambience"}) {
        const fs::path dir = target / "resources/Audio" / folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::directory_entry& clip : fs::directory_iterator(dir)) {
            if (clip.path().extension() != ".ogg") continue;
            fs::path silent = clip.path();
            fs::remove(clip.path());
            WriteSilence(silent.replace_extension(".wav"));
        }
    }
}

// A replay of `script` heard through the wave-file output, in files named after `name`.
class HeardReplay {
  public:
    HeardReplay(const RunFolder& folder, const std::string& name, const std::string& content,
                const std::string& script)
        : wave_(folder.File(name + ".wav")), events_(folder.File(name + ".jsonl")) {
        const std::string conf = folder.File(name + ".conf");
        // Float samples without the limiter, so that a mix past full scale shows in the file.
        std::ofstream(conf) << "[general]\ndrivers = wave\nsample-type = float32\noutput-limiter = false\n"
                            << "[wave]\nfile = " << wave_ << "\n";
        // No frame budget: an open-ended headless run keeps to 60 frames a second.
        run_.emplace(std::vector<std::string>{"--headless", "--data-dir", folder.File(name + "-data"),
                                              "--content", content, "--seed", kSeed, "--window-size", kSize,
                                              "--input-script", script, "--events", events_},
                     std::vector<std::string>{"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf});
    }

    // Whether its events file tells of the second level.
    bool PastFirstLevel() const {
        return ReadFile(events_).find(R"("event":"level_started","level":1)") != std::string::npos;
    }

    ProcessOutput Stop() {
        run_->Signal(SIGTERM);
        return run_->Wait();
    }
    Recording Heard() const { return ReadWave(wave_); }
    std::vector<json> Events() const { return ReadEvents(events_); }

  private:
    std::string wave_;
    std::string events_;
    std::optional<app::RunningGloamward> run_;
};

TEST(HeardMixTest, EverySelectionAndPairOfTheFirstLevelIsHeardAndNothingClips) {
    RunFolder folder;
    const std::string script = folder.File("game.input");
    const std::string recordedEvents = folder.File("recorded.jsonl");
    const ProcessOutput recorded =
        RunGloamward({"--headless", "--data-dir", folder.File("data"), "--autoplay", "--seed", kSeed,
                      "--window-size", kSize, "--record-input", script, "--events", recordedEvents});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const fs::path quietContent = folder.File("quiet-content");
    CopyContentWithoutBackground(quietContent);
    if (HasFatalFailure()) return;

    HeardReplay full(folder, "full", GLOAMWARD_CONTENT_DIR, script);
    HeardReplay quiet(folder, "quiet", quietContent.string(), script);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!(full.PastFirstLevel() && quiet.PastFirstLevel()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool played = full.PastFirstLevel() && quiet.PastFirstLevel();
    const ProcessOutput fullRun = full.Stop();
    const ProcessOutput quietRun = quiet.Stop();
    ASSERT_EQ(fullRun.exitCode, 0) << fullRun.err;
    ASSERT_EQ(quietRun.exitCode, 0) << quietRun.err;
    ASSERT_TRUE(played) << "the replays did not finish the first level within two minutes";

    // Both replays played the recorded game, up to the second level.
    const std::vector<json> game = ReadEvents(recordedEvents);
    for (const HeardReplay* replay : {&full, &quiet}) {
        const std::vector<json> replayed = replay->Events();
        ASSERT_FALSE(replayed.empty());
        ASSERT_LE(replayed.size(), game.size());
        EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), game.begin())) << "the replay left the game";
    }

    const Recording mix = full.Heard();
    ASSERT_GT(mix.samples.size(), 0u);
    EXPECT_LT(PeakBetween(mix, 0.0, 1e6), 1.0f) << "the mix reaches full scale";

    const Recording effects = quiet.Heard();
    ASSERT_GT(effects.samples.size(), 0u);
    std::vector<json> heardEvents;
    for (const json& event : quiet.Events()) {
        const std::string name = event["event"];
        if (event.contains("level") && event["level"] != 0) break;
        if (name == "selection" || name == "pair_won" || name == "pair_failed") heardEvents.push_back(event);
    }
    ASSERT_GE(heardEvents.size(), 6u) << "the first level is at least two pairs";
    // A scene's loading holds its frame up while the device plays on, so the level's frames start
    // later in the file than their numbers say: the first selection, the first sound of the quiet
    // mix, tells by how much.
    const double firstAt = heardEvents.front()["frame"].get<double>() * kFrameSeconds;
    const double firstHeard = FirstSounding(effects);
    ASSERT_GE(firstHeard, firstAt - 0.05) << "the quiet mix sounds before the first selection";
    ASSERT_LT(firstHeard, firstAt + kLoadingLag) << "the first selection is not heard";
    // A frame that the replay could not finish in its 60th of a second moves every later one on
    // (it never catches up), so the lag only grows: when an event finds silence where it should
    // sound, the first sound within a second after that tells the new lag.
    double lag = firstHeard - firstAt;
    double slowest = lag;
    for (const json& event : heardEvents) {
        SCOPED_TRACE(event.dump());
        const double at = event["frame"].get<double>() * kFrameSeconds + lag;
        if (PeakBetween(effects, at - 0.02, at + kLatestStart) <= kSoundingPeak) {
            const double heard = FirstSounding(effects, at + kLatestStart);
            EXPECT_LT(heard, at + kLatestStart + kFallingBehind) << "not heard at " << at << " s";
            lag += heard - at;
        }
        slowest = std::max(slowest, lag);
    }
    RecordProperty("greatest_lag_ms", static_cast<int>(slowest * 1000));
}

}  // namespace
}  // namespace gloamward::e2e
