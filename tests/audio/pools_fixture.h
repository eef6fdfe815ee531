#pragma once
// The audio pool tests' fixture: a fresh world on the built-in content (its source templates
// "AudioPool", "AudioPools/Effects" and "AudioPools/Music"), silent on purpose, with a game clock
// of 0.05 s frames; and the two manager families side by side, so that each behaviour is shown
// on both twins.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/banks.h"
#include "audio/global_sound_emmiter.h"
#include "audio/pooled_audio_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/authoring/resources.h"
#include "world_test.h"

namespace audio_pools_test {

inline constexpr float kFrame = 0.05f;

// The manager, its banks and picks, and where its handles keep their pool name.
struct PlayFamily {
    using Manager = Orvelle::Tools::PooledAudioManager;
    using ClipBank = Orvelle::Tools::AudioClipBank;
    using SourceBank = Orvelle::Tools::AudioSourceBank;
    using ClipPick = Orvelle::Tools::DataEnum_AudioClipBank;
    using SourcePick = Orvelle::Tools::DataEnum_AudioSourceBank;
    using Handle = Orvelle::Tools::AudioPlayer;
    static const std::string& PoolOf(const Handle& h) { return h.audioId; }
    static void OnRelease(Handle& h, std::function<void()> call) {
        h.onRelease.Add(Orvelle::Tools::Player<>::PlayerEvent::Handler::From(
            [call = std::move(call)](Orvelle::Tools::Player<>&) { call(); }));
    }
};

struct SoundFamily {
    using Manager = Orvelle::Tools::GlobalSoundEmmiter;
    using ClipBank = Orvelle::Tools::ClipBank;
    using SourceBank = Orvelle::Tools::SourceBank;
    using ClipPick = Orvelle::Tools::DataEnum_ClipBank;
    using SourcePick = Orvelle::Tools::DataEnum_SourceBank;
    using Handle = Orvelle::Tools::SoundContainer;
    static const std::string& PoolOf(const Handle& h) { return h.id; }
    static void OnRelease(Handle& h, std::function<void()> call) {
        h.onRelease.Add(Handle::ContainerEvent::Handler::From(
            [call = std::move(call)](const std::string&, platform::Ref<platform::AudioSource>&) { call(); }));
    }
};

class PoolsTestBase : public test::WorldTest {
  protected:
    PoolsTestBase();
    ~PoolsTestBase() override;

    // A silent mono clip of `seconds` (at 1 kHz).
    platform::AudioClip& Clip(const std::string& name, double seconds);
    void Frames(int count);

    std::vector<std::unique_ptr<platform::AudioClip>> clips_;
};

// Banks in memory over the built-in source templates, for family F.
template <class F>
class PoolsTest : public PoolsTestBase {
  protected:
    PoolsTest() {
        sources_ = std::make_unique<typename F::SourceBank>();
        sources_->SetName("Sources");
        sources_->audioSources = {Template("AudioPools/Effects"), Template("AudioPools/Music")};
        bank_ = std::make_unique<typename F::ClipBank>();
        bank_->SetName("Clips");
        bank_->audioClips = {&Clip("Short", 0.2), &Clip("Long", 0.4)};
    }

    static platform::ObjectTemplate* Template(const std::string& path);
    typename F::ClipPick Pick(const std::string& clip) { return typename F::ClipPick(bank_.get(), clip); }
    typename F::SourcePick Source(const std::string& name) {
        return typename F::SourcePick(sources_.get(), name);
    }
    // The idle sources of pool `name` (bottom first), empty without a manager or pool.
    static std::vector<platform::AudioSource*> Idle(const std::string& name) {
        std::vector<platform::AudioSource*> out;
        auto* manager = F::Manager::Instance();
        const auto found = manager->Pool().find(name);
        if (found == manager->Pool().end()) return out;
        for (const auto& s : found->second)
            out.push_back(s.Get());
        return out;
    }
    // The handle-making sound.
    std::shared_ptr<typename F::Handle> PlayHandle(const std::string& clip, const std::string& speaker = "",
                                                   bool loop = false) {
        const auto play = Pick(clip);
        const typename F::SourcePick none;
        return F::Manager::PlaySound(&play, &none, {}, 1.0f, loop, nullptr, speaker);
    }

    std::unique_ptr<typename F::SourceBank> sources_;
    std::unique_ptr<typename F::ClipBank> bank_;
};

template <class F>
platform::ObjectTemplate* PoolsTest<F>::Template(const std::string& path) {
    auto* t = platform::Resources::Load<platform::ObjectTemplate>(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
}

using Families = ::testing::Types<PlayFamily, SoundFamily>;

}  // namespace audio_pools_test
