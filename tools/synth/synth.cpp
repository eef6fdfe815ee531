// Synthesises the engine's built-in sounds and writes them as small OGG Vorbis files:
//
//   gloamward_synth <folder>     writes Chime.ogg, Pop.ogg and Whoosh.ogg into <folder>
//
// Every sound is soft (peaks at half of full scale), short, and starts and ends at silence, so
// nothing clicks or startles. The output is deterministic: the noise comes from a fixed seed.

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPeak = 0.5;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::vector<float> Samples(double seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * kRate));
}

// Scales to kPeak and fades the first and last few milliseconds so the ends are silent.
void Finish(std::vector<float>& s) {
    double peak = 0.0;
    for (float v : s)
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    const size_t fade = kRate / 200;
    for (size_t i = 0; i < s.size(); ++i) {
        double g = kPeak / peak;
        if (i < fade) g *= static_cast<double>(i) / fade;
        if (s.size() - i <= fade) g *= static_cast<double>(s.size() - 1 - i) / fade;
        s[i] = static_cast<float>(s[i] * g);
    }
}

// A soft bell: a few inharmonic partials, each dying away at its own pace.
std::vector<float> Chime() {
    auto s = Samples(1.0);
    const double base = 1046.5;  // C6
    const double partials[][3] = {{1.0, 1.0, 3.0}, {2.76, 0.35, 6.0}, {5.4, 0.12, 10.0}};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (const auto& p : partials)
            v += p[1] * std::exp(-p[2] * t) * std::sin(kTwoPi * base * p[0] * t);
        s[i] = static_cast<float>(v * std::min(1.0, t * 400.0));
    }
    return s;
}

// A bubble pop: a sine sliding up quickly, gone within a tenth of a second.
std::vector<float> Pop() {
    auto s = Samples(0.12);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * (400.0 + 2400.0 * t / 0.12) / kRate;
        s[i] = static_cast<float>(std::sin(phase) * std::exp(-30.0 * t) * std::min(1.0, t * 1000.0));
    }
    return s;
}

// A breath of air: noise through a low-pass whose cutoff rises and falls with the loudness.
std::vector<float> Whoosh() {
    auto s = Samples(0.7);
    uint32_t seed = 12345;
    double low = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / s.size();
        const double swell = std::sin(std::numbers::pi * t);
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / (1u << 24) * 2.0 - 1.0;
        low += (0.02 + 0.2 * swell) * (noise - low);
        s[i] = static_cast<float>(low * swell * swell);
    }
    return s;
}

bool Write(const std::filesystem::path& file, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
        std::fprintf(stderr, "synth: cannot write %s: %s\n", file.c_str(), sf_strerror(nullptr));
        return false;
    }
    double quality = 0.2;  // small files; these sounds are simple
    sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(out);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gloamward_synth <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    struct Sound {
        const char* name;
        std::vector<float> (*make)();
    };
    for (const Sound& sound : {Sound{"Chime", &Chime}, Sound{"Pop", &Pop}, Sound{"Whoosh", &Whoosh}}) {
        std::vector<float> samples = sound.make();
        Finish(samples);
        if (!Write(folder / (std::string(sound.name) + ".ogg"), samples)) return 1;
    }
    return 0;
}
