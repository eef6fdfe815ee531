// 32 playing audio sources advanced per frame (the audio step alone), beside a bare loop that
// moves 32 positions on by the same amount: the floor any audio step costs. Goal: at most 20 µs
// per frame. Once silent (no device: the engine's own work) and once on OpenAL Soft's null
// device, which takes every call a real one does (gains, positions, refilled queues) and mixes in
// its own thread.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace {

constexpr int kSources = 32;

// OpenAL Soft reads its drivers once per process, before the first device opens.
const bool nullDevice = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

void AudioStepOf32Sources(benchmark::State& state, bool device) {
    platform::Engine::Get().Reset();
    auto clip = platform::AudioClip::FromSamples("tone", 1, 44100, std::vector<int16_t>(44100, 1000));
    platform::AudioMixer mixer;
    mixer.groups = {{"Master", "", 0.0f}, {"Music", "Master", -6.0f}, {"Effects", "Master", -3.0f}};
    std::vector<platform::AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        platform::SceneObject& object = platform::SceneObject::Create("source");
        auto& source = object.AddComponent<platform::AudioSource>();
        source.SetClip(clip.get());
        source.loop = true;
        source.mixer = &mixer;
        source.outputGroup = i % 2 ? "Music" : "Effects";
        source.Play();
        sources.push_back(&source);
    }
    platform::AudioSystem& audio = platform::AudioSystem::Get();
    audio.UseDevice(device);
    if (device && audio.Device() == nullptr) state.SkipWithError("no null audio device");
    audio.Step();  // starts them
    const long before = bench::Allocations();
    for (auto _ : state)
        audio.Step();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                        static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(sources.front()->TimeSamples());
    platform::Engine::Get().Reset();
    audio.UseDevice(true);
}

void AudioStepOf32SourcesSilent(benchmark::State& state) { AudioStepOf32Sources(state, false); }
BENCHMARK(AudioStepOf32SourcesSilent);

void AudioStepOf32SourcesOnNullDevice(benchmark::State& state) { AudioStepOf32Sources(state, true); }
BENCHMARK(AudioStepOf32SourcesOnNullDevice);

void BaselineBareLoopOf32Positions(benchmark::State& state) {
    std::array<double, kSources> positions{};
    for (auto _ : state) {
        for (double& p : positions) {
            p = std::fmod(p + (1.0 / 60.0) * 44100.0, 44100.0);
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BaselineBareLoopOf32Positions);

}  // namespace

BENCHMARK_MAIN();
