/*
 * Supplies what the audio tests share: tone files, recordings read back as floats, a child process
 * with its own environment, and a temporary content root per test. The environment is settled
 * before main, because the sound library's driver choice holds for the whole process. RunChild
 * then starts this same program again with a mark that InChild looks for. The macro stands above
 * the includes because a header sees only what is defined before it.
 */
#define GW_DEFINE_ALLOCATION_COUNTER
#include "audio_fixture.h"

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "alloc_counter.h"
#include "platform/audio/audio_system.h"
#include "platform/authoring/resources.h"

extern char** environ;

namespace audio_test {
namespace {

constexpr const char* kChildMark = "GLOAMWARD_AUDIO_CHILD";

// Before any test opens a device: this program has none unless it is a child given one.
const bool noDeviceHere = [] {
    // Overwrites any inherited value, but leaves a child alone, whose drivers RunChild's caller
    // chose.
    if (std::getenv(kChildMark) == nullptr) setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    return true;
}();

}  // namespace

bool InChild() { return std::getenv(kChildMark) != nullptr; }

void WriteTone(const std::filesystem::path& file, const Tone& tone) {
    SF_INFO info{};
    info.samplerate = tone.frequency;
    info.channels = tone.channels;
    info.format = tone.format != 0 ? tone.format : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::filesystem::create_directories(file.parent_path());
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    // The assertion returns from WriteTone only; the calling test carries on and meets the missing
    // file at its own load.
    ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<size_t>(tone.seconds * tone.frequency);
    std::vector<float> samples(frames * static_cast<size_t>(tone.channels));
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / tone.frequency;
        // Each channel gets the same value, interleaved: in stereo, frame 2 of channel 1 lands at
        // index 2 * 2 + 1 = 5.
        for (int c = 0; c < tone.channels; ++c)
            samples[i * static_cast<size_t>(tone.channels) + static_cast<size_t>(c)] =
                static_cast<float>(tone.amplitude * std::sin(2.0 * std::numbers::pi * tone.pitchHz * t));
    }
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(out);
}

Recording ReadRecording(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    Recording r;
    // An unreadable file gives an empty recording, so callers check the sample count.
    if (in == nullptr) return r;
    r.channels = info.channels;
    r.frequency = info.samplerate;
    r.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(in, r.samples.data(), info.frames);
    sf_close(in);
    return r;
}

int RunChild(const std::string& test, const std::map<std::string, std::string>& environment) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        // Overridden names are dropped so they don't appear twice: the "no-such-driver" entry set
        // above gives way to a caller's ALSOFT_DRIVERS.
        if (!environment.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    env.push_back(std::string(kChildMark) + "=1");
    for (const auto& [key, value] : environment)
        env.push_back(key + "=" + value);
    // These pointers lead into the strings of env, which must not change or grow from here until
    // the spawn. The null at the end marks where the list stops.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=AudioChild.DISABLED_" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child killed by a signal gives 128 plus its number, as shells do: signal 11 becomes 139. A
    // result of -1 means the child could not be started or waited for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

AudioTest::AudioTest() {
    base_ = std::filesystem::temp_directory_path() /
            ("gw_audio_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base_);
    resources_ = base_ / "content" / "resources";
    std::filesystem::create_directories(resources_);
    platform::Resources::SetContentRoot(base_ / "content");
}

AudioTest::~AudioTest() {
    // The world and the device go before the folder, since a streamed clip plays from a file in
    // it.
    platform::Engine::Get().Reset();
    platform::AudioSystem::Get().CloseDevice();
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
}

}  // namespace audio_test
