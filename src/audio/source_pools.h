#pragma once
// `SourcePools`: what PooledAudioManager and GlobalSoundEmmiter share. Each is a single instance
// (made on first use in the current scene, gone with it) that keeps its own pools of audio
// sources (source_pool.h) and its own speakers: named channels on which a new sound aborts the
// one playing. The twins differ only in their bank picks and in the handle that a sound played
// with a release hook returns (AudioPlayer or SoundContainer); `Manager` supplies
//   static std::shared_ptr<Handle> MakeHandle(Ref<AudioSource>, std::string pool, bool loop);
//   void AddRelease(Handle&, bool onSpeaker);   // ReleaseSound or ReleaseSpeaker
// and each handle type has `elements` (its source).
//
// Sounds that return the audio source give it back through an auto-release routine on the
// routine host; sounds that return a handle give it back from the handle's release callback.
// Either way a source destroyed while playing is not given back.
//
// Walks that call out (copying templates, activating sources, aborting a speaker's handle) hold
// the manager by handle and stop once it is gone.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/source_pool.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/authoring/object_template.h"
#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"
#include "runtime/coroutine_holder.h"
#include "runtime/mono_singleton.h"

namespace Orvelle::Tools {

template <class Manager, class ClipPick, class SourcePick, class Handle>
class SourcePools : public MonoSingleton<Manager> {
  public:
    // Answers whether the sound may give its source back (asked once per frame).
    using ReleaseConditionFn = std::function<bool(platform::AudioSource&)>;
    // Called with the clip's instance number once the source is back in its pool.
    using WhenSoundStopFn = std::function<void(int)>;

    // `clip` on `with`'s source (the default source when `with` names no bank); nothing when
    // `clip` or `with` is missing.
    static platform::AudioSource* PlaySound(platform::AudioClip* clip, const SourcePick* with,
                                            platform::Vector3 position, float pitch,
                                            ReleaseConditionFn releaseCondition, bool loop,
                                            WhenSoundStopFn whenSoundStop, platform::Transform* parent);
    // The clip `play` picks, on the source chosen by ChooseSource; nothing when `play` or `with`
    // is missing or `play` names no bank or no clip.
    static platform::AudioSource* PlaySound(const ClipPick* play, const SourcePick* with,
                                            platform::Vector3 position, float pitch,
                                            ReleaseConditionFn releaseCondition, bool loop,
                                            WhenSoundStopFn whenSoundStop, platform::Transform* parent);
    // `clip` on the named pool `audioSource` when it exists, else on the default source.
    static platform::AudioSource* PlaySound(platform::AudioClip* clip, platform::Vector3 position,
                                            float pitch, ReleaseConditionFn releaseCondition, bool loop,
                                            WhenSoundStopFn whenSoundStop, platform::Transform* parent,
                                            const std::string& audioSource);
    // As the bank form, returning a held handle; on a non-empty `speaker` it aborts the handle
    // playing there and takes its place.
    static std::shared_ptr<Handle> PlaySound(const ClipPick* play, const SourcePick* with,
                                             platform::Vector3 position, float pitch, bool loop,
                                             platform::Transform* parent, const std::string& speaker);

    // Read-only views for tools and tests.
    const source_pool::Stacks& Pool() const { return _pool; }
    const std::map<std::string, std::shared_ptr<Handle>, std::less<>>& Speakers() const { return _speakers; }

  protected:
    void Init() override;

    // Gives the released sound's source back to the pool `poolName`, if it still exists.
    void ReleaseSoundOf(const std::string& poolName, const platform::Ref<platform::AudioSource>& source);
    // Empties the first speaker that plays on `source`, then ReleaseSoundOf.
    void ReleaseSpeakerOf(const std::string& poolName, const platform::Ref<platform::AudioSource>& source);

  private:
    friend Manager;

    static inline std::string RESOURCE_PATH = "AudioPool";
    static inline std::string RESOURCE_PATH_FOLDER = "/AudioPools/";
    static inline platform::Ref<platform::ObjectTemplate> defaultSource;

    source_pool::Stacks _pool;
    source_pool::Templates _poolSource;
    std::map<std::string, std::shared_ptr<Handle>, std::less<>> _speakers;
    bool reportedPitch_ = false;  // a pitch out of range was logged (once per manager)

    void LoadAllAudioSources();
    bool IsSourceExisting(const std::string& name) const { return _poolSource.contains(name); }
    platform::AudioSource* GetDefaultSource();
    platform::AudioSource* GetSource(const SourcePick& with);
    platform::AudioSource* GetSource(const std::string& name);
    // `with`'s bank, else the clip bank's default pick, else the default source.
    platform::AudioSource* ChooseSource(const ClipPick& play, const SourcePick& with);
    static platform::AudioClip* PickedClip(const ClipPick* play);
    // Places the source and starts its auto-release routine.
    static platform::AudioSource* Start(platform::AudioSource* source, platform::AudioClip& clip,
                                        platform::Vector3 position, float pitch,
                                        ReleaseConditionFn releaseCondition, bool loop,
                                        WhenSoundStopFn whenSoundStop, platform::Transform* parent);
    static platform::Routine AutoRelease(platform::Ref<Manager> manager,
                                         platform::Ref<platform::AudioSource> source,
                                         ReleaseConditionFn releaseCondition, bool loop,
                                         WhenSoundStopFn whenSoundStop);
};

template <class M, class C, class S, class H>
void SourcePools<M, C, S, H>::Init() {
    _pool.clear();
    _speakers.clear();
    defaultSource = source_pool::LoadDefault(RESOURCE_PATH);
    LoadAllAudioSources();
}

template <class M, class C, class S, class H>
void SourcePools<M, C, S, H>::LoadAllAudioSources() {
    source_pool::LoadAll(this->GetSceneObject(), defaultSource.Get(), RESOURCE_PATH_FOLDER, _pool,
                         _poolSource);
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::GetDefaultSource() {
    const platform::ObjectTemplate* source = defaultSource.Get();
    if (source == nullptr) return nullptr;
    auto found = _pool.find(source->Name());
    if (found != _pool.end()) {
        if (platform::AudioSource* idle = source_pool::PopIdle(found->second)) return idle;
    }
    return source_pool::MakeCopy(*source, this->GetSceneObject());
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::GetSource(const S& with) {
    auto found = _pool.find(with.trigger);
    if (found != _pool.end()) {
        if (platform::AudioSource* idle = source_pool::PopIdle(found->second)) return idle;
    }
    const auto* bank = with.item.Get();
    const platform::ObjectTemplate* source =
        bank != nullptr ? BankEntry(bank->audioSources, with.index) : nullptr;
    if (source == nullptr) {
        platform::log::Error(platform::ClassName(*this) + ": the source bank " +
                             platform::log::Quoted(bank == nullptr                ? std::string()
                                                   : bank->ResourcePath().empty() ? bank->Name()
                                                                                  : bank->ResourcePath()) +
                             " has no source template at index " + std::to_string(with.index) + " (" +
                             platform::log::Quoted(with.trigger) + "); nothing played");
        return nullptr;
    }
    const platform::Ref<const platform::ObjectTemplate> held(source);
    const platform::Ref<M> self(static_cast<M*>(this));
    platform::AudioSource* made = source_pool::MakeCopy(*source, this->GetSceneObject());
    if (!self || !held) return made;
    _pool[held->Name()];  // an empty stack under the template's name, if there is none yet
    return made;
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::GetSource(const std::string& name) {
    auto found = _pool.find(name);
    if (found != _pool.end()) {
        if (platform::AudioSource* idle = source_pool::PopIdle(found->second)) return idle;
    }
    const auto source = _poolSource.find(name);
    if (source == _poolSource.end() || source->second.IsNull()) return nullptr;
    return source_pool::MakeCopy(*source->second.Get(), this->GetSceneObject());
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::ChooseSource(const C& play, const S& with) {
    if (!with.item.IsNull()) return GetSource(with);
    const auto* bank = play.item.Get();
    if (bank != nullptr && !bank->defaultPrefab.item.IsNull()) return GetSource(bank->defaultPrefab);
    return GetDefaultSource();
}

template <class M, class C, class S, class H>
platform::AudioClip* SourcePools<M, C, S, H>::PickedClip(const C* play) {
    if (play == nullptr) return nullptr;
    const auto* bank = play->item.Get();
    return bank != nullptr ? BankEntry(bank->audioClips, play->index) : nullptr;
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::PlaySound(platform::AudioClip* clip, const S* with,
                                                          platform::Vector3 position, float pitch,
                                                          ReleaseConditionFn releaseCondition, bool loop,
                                                          WhenSoundStopFn whenSoundStop,
                                                          platform::Transform* parent) {
    if (clip == nullptr || with == nullptr) return nullptr;
    const platform::Ref<platform::AudioClip> heldClip(clip);
    M* manager = M::Instance();
    if (manager == nullptr) return nullptr;
    platform::AudioSource* source =
        with->item.IsNull() ? manager->GetDefaultSource() : manager->GetSource(*with);
    if (heldClip.IsNull()) return nullptr;
    return Start(source, *clip, position, pitch, std::move(releaseCondition), loop, std::move(whenSoundStop),
                 parent);
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::PlaySound(const C* play, const S* with,
                                                          platform::Vector3 position, float pitch,
                                                          ReleaseConditionFn releaseCondition, bool loop,
                                                          WhenSoundStopFn whenSoundStop,
                                                          platform::Transform* parent) {
    platform::AudioClip* clip = PickedClip(play);
    if (clip == nullptr || with == nullptr) return nullptr;
    const platform::Ref<platform::AudioClip> heldClip(clip);
    M* manager = M::Instance();
    if (manager == nullptr) return nullptr;
    platform::AudioSource* source = manager->ChooseSource(*play, *with);
    if (heldClip.IsNull()) return nullptr;
    return Start(source, *clip, position, pitch, std::move(releaseCondition), loop, std::move(whenSoundStop),
                 parent);
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::PlaySound(
    platform::AudioClip* clip, platform::Vector3 position, float pitch, ReleaseConditionFn releaseCondition,
    bool loop, WhenSoundStopFn whenSoundStop, platform::Transform* parent, const std::string& audioSource) {
    if (clip == nullptr) return nullptr;
    const platform::Ref<platform::AudioClip> heldClip(clip);
    M* manager = M::Instance();
    if (manager == nullptr) return nullptr;
    platform::AudioSource* source = !audioSource.empty() && manager->IsSourceExisting(audioSource)
                                        ? manager->GetSource(audioSource)
                                        : manager->GetDefaultSource();
    if (heldClip.IsNull()) return nullptr;
    return Start(source, *clip, position, pitch, std::move(releaseCondition), loop, std::move(whenSoundStop),
                 parent);
}

template <class M, class C, class S, class H>
std::shared_ptr<H> SourcePools<M, C, S, H>::PlaySound(const C* play, const S* with,
                                                      platform::Vector3 position, float pitch, bool loop,
                                                      platform::Transform* parent,
                                                      const std::string& speaker) {
    platform::AudioClip* clip = PickedClip(play);
    if (clip == nullptr || with == nullptr) return nullptr;
    const platform::Ref<platform::AudioClip> heldClip(clip);
    const std::string channel = speaker;  // the caller's string may go with the game code below
    M* found = M::Instance();
    if (found == nullptr) return nullptr;
    const platform::Ref<M> manager(found);
    platform::AudioSource* source = found->ChooseSource(*play, *with);
    if (source == nullptr || !manager || heldClip.IsNull()) return nullptr;
    const platform::Ref<platform::Transform> heldParent(parent);
    if (parent != nullptr && heldParent.IsNull()) parent = nullptr;
    source_pool::Place(*source, *clip, position, pitch, loop, parent, found->reportedPitch_);

    std::shared_ptr<H> handle =
        M::MakeHandle(platform::Ref<platform::AudioSource>(source), source->GetSceneObject().Name(), loop);
    manager->AddRelease(*handle, !channel.empty());
    if (!channel.empty()) {
        std::shared_ptr<H> previous;
        if (auto at = manager->_speakers.find(channel); at != manager->_speakers.end()) previous = at->second;
        manager->_speakers[channel] = handle;
        if (previous) previous->Abort();
    }
    handle->Hold();
    return handle;
}

template <class M, class C, class S, class H>
platform::AudioSource* SourcePools<M, C, S, H>::Start(platform::AudioSource* source,
                                                      platform::AudioClip& clip, platform::Vector3 position,
                                                      float pitch, ReleaseConditionFn releaseCondition,
                                                      bool loop, WhenSoundStopFn whenSoundStop,
                                                      platform::Transform* parent) {
    M* manager = MonoSingleton<M>::Claimed();
    if (source == nullptr || manager == nullptr) return nullptr;
    source_pool::Place(*source, clip, position, pitch, loop, parent, manager->reportedPitch_);
    const platform::Ref<platform::AudioSource> held(source);
    CoroutineHolder::HoldCoroutine(AutoRelease(platform::Ref<M>(manager), held, std::move(releaseCondition),
                                               loop, std::move(whenSoundStop)));
    return held.Get();
}

template <class M, class C, class S, class H>
platform::Routine SourcePools<M, C, S, H>::AutoRelease(platform::Ref<M> manager,
                                                       platform::Ref<platform::AudioSource> source,
                                                       ReleaseConditionFn releaseCondition, bool loop,
                                                       WhenSoundStopFn whenSoundStop) {
    platform::AudioSource* playing = source.Get();
    if (playing == nullptr || playing->Clip() == nullptr) co_return;
    const int clipNumber = playing->Clip()->InstanceNumber();
    const float length = static_cast<float>(playing->Clip()->Length());
    playing->Play();
    if (loop) {
        // A looping sound ends only when its condition says so (never without one).
        const auto ended = [&]() {
            platform::AudioSource* s = source.Get();
            if (s == nullptr) return true;
            if (!releaseCondition) return false;
            try {
                return releaseCondition(*s);
            } catch (const std::exception& e) {
                platform::log::Error(platform::ClassName(*s) + " at " + s->GetSceneObject().Path() +
                                     ": its release condition threw: " + e.what() + "; released");
                return true;
            }
        };
        co_await platform::Until(ended);
    } else if (releaseCondition) {
        // A sound that plays once ends with its clip or earlier, when its condition says so.
        const float endsAt = platform::Engine::Get().Clock().Time() + length;
        const auto ended = [&]() {
            platform::AudioSource* s = source.Get();
            if (s == nullptr || platform::Engine::Get().Clock().Time() >= endsAt) return true;
            try {
                return releaseCondition(*s);
            } catch (const std::exception& e) {
                platform::log::Error(platform::ClassName(*s) + " at " + s->GetSceneObject().Path() +
                                     ": its release condition threw: " + e.what() + "; released");
                return true;
            }
        };
        co_await platform::Until(ended);
    } else {
        co_await platform::Seconds{length};
    }
    platform::AudioSource* done = source.Get();
    if (done == nullptr) co_return;
    M* home = manager.Get();
    if (home == nullptr) {
        // No pool is left to take it back (its manager went with a scene): it goes too.
        platform::Destroy(&done->GetSceneObject());
        co_return;
    }
    const std::string name = done->GetSceneObject().Name();
    source_pool::GiveBack(*done, home->GetSceneObject(), name, home->_pool);
    if (!whenSoundStop) co_return;
    try {
        whenSoundStop(clipNumber);
    } catch (const std::exception& e) {
        platform::log::Error(platform::ClassName(*home) + ": a sound's stop callback threw: " + e.what());
    }
}

template <class M, class C, class S, class H>
void SourcePools<M, C, S, H>::ReleaseSoundOf(const std::string& poolName,
                                             const platform::Ref<platform::AudioSource>& source) {
    platform::AudioSource* s = source.Get();
    if (s == nullptr) return;
    source_pool::GiveBack(*s, this->GetSceneObject(), poolName, _pool);
}

template <class M, class C, class S, class H>
void SourcePools<M, C, S, H>::ReleaseSpeakerOf(const std::string& poolName,
                                               const platform::Ref<platform::AudioSource>& source) {
    const std::string pool = poolName;  // it may live in the handle that is let go below
    for (auto& [name, handle] : _speakers) {
        if (handle && handle->elements.Id() == source.Id()) {
            handle.reset();
            break;
        }
    }
    ReleaseSoundOf(pool, source);
}

}  // namespace Orvelle::Tools
