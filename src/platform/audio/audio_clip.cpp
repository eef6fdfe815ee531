/*
 * Builds a clip in one of two forms, decoded samples or the path of a file to stream, and
 * registers the loading with Resources. Load checks an Ogg file's ending, lets the reader open the
 * file, tests the format limits, and last proves that the samples can be reached. A failed check
 * fills the error and returns null, so a half-built clip never leaves Load. Clips made from
 * samples in memory skip these checks.
 */
#include "platform/audio/audio_clip.h"

#include <string>

#include "platform/audio/clip_reader.h"
#include "platform/audio/ogg_ending.h"
#include "platform/authoring/resources.h"

namespace platform {
namespace {

constexpr int kMinFrequency = 8000;
constexpr int kMaxFrequency = 192000;
constexpr double kMaxSeconds = 30.0 * 60.0;  // far beyond any music loop; a bigger header lies

// Numbers start at 1. The counter has no lock, so clips must be constructed on one thread at a
// time.
int NextInstanceNumber() {
    static int next = 0;
    return ++next;
}

bool FormatAccepted(const ClipFormat& f, std::string& error) {
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels, expected mono or stereo";
        return false;
    }
    if (f.frequency < kMinFrequency || f.frequency > kMaxFrequency) {
        error = "a frequency of " + std::to_string(f.frequency) + " Hz, expected 8000 to 192000";
        return false;
    }
    // The frequency test above has to come first: it rules out a division by zero here. At 44100
    // Hz the limit is 79380000 frames, and exactly that many still pass.
    if (f.frames <= 0 || static_cast<double>(f.frames) / f.frequency > kMaxSeconds) {
        error = "a length of " + std::to_string(f.frames) + " samples, expected 1 to 30 minutes' worth";
        return false;
    }
    return true;
}

std::string Truncated(int64_t reached, int64_t expected) {
    return "truncated: only " + std::to_string(reached) + " of its " + std::to_string(expected) +
           " samples can be decoded";
}

std::unique_ptr<Object> LoadResource(const std::filesystem::path& file, std::string_view,
                                     std::string& error) {
    return AudioClip::Load(file, error);
}

// The variable exists only so that the lambda runs during static initialization, before any load
// can ask for these extensions.
const bool registeredLoaders = [] {
    Resources::AddLoader(".wav", &LoadResource);
    Resources::AddLoader(".ogg", &LoadResource);
    Resources::AddLoader(".oga", &LoadResource);
    return true;
}();

}  // namespace

AudioClip::AudioClip() : instanceNumber_(NextInstanceNumber()) {}

std::unique_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string& error) {
    // Before the decoder sees it: a cut stream can make it guess a length or lose memory.
    if (!OggEndsWhole(file)) {
        error = "truncated: the stream stops before its last page";
        return nullptr;
    }
    ClipReader reader;
    if (!reader.Open(file, error)) return nullptr;
    const ClipFormat format = reader.Format();
    if (!FormatAccepted(format, error)) return nullptr;

    auto clip = std::make_unique<AudioClip>();
    clip->SetName(file.stem().string());
    clip->channels_ = format.channels;
    clip->frequency_ = format.frequency;
    clip->samples_ = format.frames;

    // Exactly five seconds is still decoded whole: at 44100 Hz, 220500 frames are decoded and
    // 220501 are streamed.
    if (static_cast<double>(format.frames) / format.frequency > kStreamAboveSeconds) {
        // The whole stream must be reachable: read the last sample now.
        int16_t last[2];
        // The span holds one frame, so a good read returns 1. Two values are room enough because
        // FormatAccepted let through only mono and stereo.
        if (!reader.Seek(format.frames - 1) ||
            reader.Read(std::span(last, static_cast<size_t>(format.channels))) != 1) {
            error = Truncated(format.frames - 1, format.frames);
            return nullptr;
        }
        clip->file_ = file;
        return clip;
    }

    clip->pcm_.resize(static_cast<size_t>(format.frames * format.channels));
    int64_t reached = 0;
    // One read may deliver fewer frames than asked for, so each pass continues behind the last.
    // With 600 of 1000 stereo frames done, the span starts at value 1200 and has room for the
    // other 400 frames.
    while (reached < format.frames) {
        const int64_t read =
            reader.Read(std::span(clip->pcm_).subspan(static_cast<size_t>(reached * format.channels)));
        // Without this exit a stream that ends early would loop forever.
        if (read == 0) break;
        reached += read;
    }
    if (reached < format.frames) {
        error = Truncated(reached, format.frames);
        return nullptr;
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Counted before the move below empties the vector. 8820 stereo values make 4410 samples per
    // channel; `channels` must not be 0.
    clip->samples_ = static_cast<int64_t>(samples.size()) / channels;
    clip->pcm_ = std::move(samples);
    return clip;
}

}  // namespace platform
