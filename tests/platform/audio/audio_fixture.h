#pragma once
// The audio tests' fixture: an empty world, a temporary content folder as the content root, and
// sound files written into it.
//
// Device choice: OpenAL Soft reads its drivers and configuration once per process, so this test
// program runs without a device (an impossible driver is named before anything opens one), and
// the tests that need a device run a child: a copy of this program running one DISABLED_ test
// with the environment the scenario needs (RunChild).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "world_test.h"

namespace audio_test {

// A sine tone at `amplitude` (0 to 1 of full scale) through the whole clip, in `format`
// (libsndfile's SF_FORMAT_* code: WAV 16-bit by default).
struct Tone {
    double seconds = 0.25;
    int frequency = 44100;
    int channels = 1;
    double pitchHz = 440.0;
    double amplitude = 0.5;
    int format = 0;  // 0: WAV, 16-bit
};
void WriteTone(const std::filesystem::path& file, const Tone& tone);

// Interleaved samples of a sound file as floats in -1..1, and its channel count.
struct Recording {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;
};
Recording ReadRecording(const std::filesystem::path& file);

// Runs DISABLED_`test` of suite AudioChild in a child copy of this program with `environment`
// added; its exit status (0: the child's checks passed).
int RunChild(const std::string& test, const std::map<std::string, std::string>& environment);
// Whether this process is such a child.
bool InChild();

class AudioTest : public test::WorldTest {
  protected:
    AudioTest();
    ~AudioTest() override;
    const std::filesystem::path& ResourceDir() const { return resources_; }

  private:
    std::filesystem::path base_;
    std::filesystem::path resources_;
};

}  // namespace audio_test
