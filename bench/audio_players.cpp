// 200 pooled sounds playing at once through the play framework's audio players, one whole frame
// per iteration (silent: the engine's own work, audio step included). Beside it: the empty frame;
// the same 200 pooled sources looping on their auto-release routines instead of players; and a
// bare loop running down 200 lifetimes through a virtual call, the floor of any per-sound poll.
// Goal: the frame with 200 players at most 10 µs. Reports heap allocations per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "audio/pooled_audio_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"

using Orvelle::Tools::PooledAudioManager;

namespace {

constexpr int kSounds = 200;

struct Bank {
    std::unique_ptr<platform::AudioClip> clip =
        platform::AudioClip::FromSamples("tone", 1, 44100, std::vector<int16_t>(44100, 1000));
    Orvelle::Tools::AudioClipBank clips;
    Bank() {
        clips.audioClips = {clip.get()};
        clips.SetName("Bench");
    }
};

void Prepare() {
    platform::Engine::Get().Reset();
    platform::AudioSystem::Get().UseDevice(false);
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
}

void Measure(benchmark::State& state) {
    platform::Engine::Get().RunFrames(3);
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                        static_cast<double>(state.iterations()));
}

void BM_FrameWith200AudioPlayers(benchmark::State& state) {
    Prepare();
    Bank bank;
    const Orvelle::Tools::DataEnum_AudioClipBank play(&bank.clips, "tone");
    const Orvelle::Tools::DataEnum_AudioSourceBank none;
    std::vector<std::shared_ptr<Orvelle::Tools::AudioPlayer>> players;
    for (int i = 0; i < kSounds; ++i)
        players.push_back(PooledAudioManager::PlaySound(&play, &none, {}, 1.0f, true, nullptr, ""));
    Measure(state);
    benchmark::DoNotOptimize(players.back()->Lifetime());
    players.clear();
    platform::Engine::Get().Reset();
}
BENCHMARK(BM_FrameWith200AudioPlayers)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Prepare();
    Measure(state);
    platform::Engine::Get().Reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// The same pooled sources, looping without a player or a release routine's condition.
void BM_FrameWith200PooledSourcesWithoutPlayers(benchmark::State& state) {
    Prepare();
    Bank bank;
    for (int i = 0; i < kSounds; ++i)
        PooledAudioManager::PlaySound(bank.clip.get(), {}, 1.0f, {}, true, {}, nullptr, "");
    Measure(state);
    platform::Engine::Get().Reset();
}
BENCHMARK(BM_FrameWith200PooledSourcesWithoutPlayers)->Unit(benchmark::kMicrosecond);

struct Countdown {
    virtual ~Countdown() = default;
    virtual bool Update(float dt) {
        lifetime -= dt;
        return lifetime > 0.0f;
    }
    float lifetime = 1e9f;
};

void BM_BareLoopOver200Lifetimes(benchmark::State& state) {
    std::vector<std::unique_ptr<Countdown>> sounds;
    for (int i = 0; i < kSounds; ++i)
        sounds.push_back(std::make_unique<Countdown>());
    for (auto _ : state) {
        int running = 0;
        for (auto& s : sounds)
            running += s->Update(0.016f) ? 1 : 0;
        benchmark::DoNotOptimize(running);
    }
}
BENCHMARK(BM_BareLoopOver200Lifetimes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
