/*
 * Turns a play request into an index into `resource` and hands it to PlayRecord, which starts the
 * sound, hooks Released onto it and keeps it in `containers`. Released takes a sound out again by
 * its source's id, so the pause, resume and abort walks start from the sounds still kept.
 * `positionPlay` is the cursor that the stepping modes share with PlayAudioClip_Single, which
 * bypasses PlayRecord and keeps nothing.
 */
#include "audio/sound_emitter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "audio/global_sound_emmiter.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace Orvelle::Tools {

void SoundEmitter::Play() {
    const int n = static_cast<int>(resource.size());
    if (n == 0) return;
    switch (playMode) {
        case Mode::Random:
            PlayRecord(static_cast<size_t>(platform::SharedRandom().Range(0, n)));
            return;
        case Mode::PingPong: {
            // One swing up and back without repeating either end: 3 records give 0, 1, 2, 1, so 4
            // steps.
            const int period = 2 * (n - 1);
            // One step on; at the top of the int range a whole swing back instead: the same place
            // in the swing, and still past the records for PlayAudioClip_Single.
            if (positionPlay < INT_MAX) {
                ++positionPlay;
            } else if (period > 0) {
                positionPlay -= period - 1;
            }
            // With one record the period is 0, and the remainder below would divide by zero.
            if (n == 1) return PlayRecord(0);
            // The added period lifts a negative remainder: with 3 records, position -1 becomes
            // phase 3, which folds back to record 1. The step comes before the pick, so from
            // position 0 the records played are 1, 2, 1, 0.
            const int phase = (positionPlay % period + period) % period;
            return PlayRecord(static_cast<size_t>(n - 1 - std::abs(phase - (n - 1))));
        }
        case Mode::Clamp: {
            const int index = std::clamp(positionPlay, 0, n - 1);
            // May end one past the last record, which the clamp pulls back: 3 records from 0 play
            // 0, 1, 2, 2, leaving the position at 3.
            positionPlay = index + 1;
            return PlayRecord(static_cast<size_t>(index));
        }
        case Mode::Loop:
            // Reduced before the step, so that no authored position overflows.
            positionPlay = (positionPlay % n + 1 + n) % n;
            return PlayRecord(static_cast<size_t>(positionPlay));
        case Mode::All: {
            const platform::Ref<SoundEmitter> self(this);
            // The size is read anew each round because a sound's start may change the list.
            for (size_t i = 0; i < resource.size(); ++i) {
                PlayRecord(i);
                if (!self) return;
            }
            return;
        }
        case Mode::Position:
            return PlayRecord(static_cast<size_t>(std::clamp(positionPlay, 0, n - 1)));
    }
    // Reached only with a mode value outside the enum; an empty list has already returned
    // silently.
    platform::log::Error(GetSceneObject().Path() + ": no play mode " +
                         std::to_string(static_cast<int>(playMode)) + "; played nothing");
}

void SoundEmitter::PlayAudioClip(const std::string& audioName) {
    for (size_t i = 0; i < resource.size(); ++i) {
        if (resource[i].name() == audioName) return PlayRecord(i);
    }
}

void SoundEmitter::PlayAudioClipAtIndex(int audioIndex) {
    if (audioIndex < 0 || static_cast<size_t>(audioIndex) >= resource.size()) {
        platform::log::Error(GetSceneObject().Path() + ": no sound at index " + std::to_string(audioIndex) +
                             " of " + std::to_string(resource.size()) + "; played nothing");
        return;
    }
    PlayRecord(static_cast<size_t>(audioIndex));
}

void SoundEmitter::PlayAudioClip_Single(platform::AudioClip* clip) {
    platform::SceneObject& own = GetSceneObject();
    // The raw position is tested, not the record Play would choose: with 3 records, PingPong at
    // position 3 plays record 1, but here 3 is past the list and takes the default source. So does
    // a negative position.
    if (positionPlay >= 0 && static_cast<size_t>(positionPlay) < resource.size()) {
        const PlayAudio record = resource[static_cast<size_t>(positionPlay)];
        record.PlayAudioClip(clip, own.GetTransform().Position(), &own);
        return;
    }
    GlobalSoundEmmiter::PlaySound(clip, own.GetTransform().Position(), 1.0f, {}, false, {}, nullptr, "");
}

void SoundEmitter::PlayRecord(size_t index) {
    const platform::Ref<SoundEmitter> self(this);
    const PlayAudio record = resource[index];  // the list may change while it plays
    platform::SceneObject& own = GetSceneObject();
    std::shared_ptr<SoundContainer> sound = record.Play(own.GetTransform().Position(), &own);
    // No sound means there is nothing to keep; with the emitter gone, neither `containers` nor
    // `this` may be touched.
    if (!sound || !self) return;
    sound->onRelease.Add(SoundContainer::ContainerEvent::Handler::Bind<&SoundEmitter::Released>(this));
    containers.push_back(std::move(sound));
}

void SoundEmitter::Released(const std::string&, platform::Ref<platform::AudioSource>& source) {
    for (size_t i = 0; i < containers.size(); ++i) {
        // Matched by source, since the pool name passed first can be common to several sounds.
        if (containers[i]->elements.Id() == source.Id()) {
            containers.erase(containers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void SoundEmitter::Pause() { ForEachContainer(&SoundContainer::Pause); }
void SoundEmitter::Resume() { ForEachContainer(&SoundContainer::Resume); }
void SoundEmitter::Abort() { ForEachContainer(&SoundContainer::Abort); }

void SoundEmitter::ForEachContainer(ContainerCall call) {
    // A call can lead to Released, which erases from `containers`, so the walk needs its own copy.
    // Sounds added meanwhile are not visited.
    const platform::Ref<SoundEmitter> self(this);
    // The sounds kept when the walk began, each held through its call.
    const std::vector<std::shared_ptr<SoundContainer>> visit = containers;
    for (const auto& sound : visit) {
        ((*sound).*call)();
        if (!self) return;
    }
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::SoundEmitter, "Orvelle.Tools.SoundEmitter", platform::Component)
    .Field("playMode", &Orvelle::Tools::SoundEmitter::playMode)
    .Check("playMode", "a mode from 0 (Random) to 5 (Position)",
           [](const Orvelle::Tools::SoundEmitter& e) {
               const int mode = static_cast<int>(e.playMode);
               // These bounds mirror the Mode enum; a new mode needs both a wider bound here and a
               // case in Play.
               return mode >= 0 && mode <= 5;
           })
    .Field("resource", &Orvelle::Tools::SoundEmitter::resource)
    .Field("positionPlay", &Orvelle::Tools::SoundEmitter::positionPlay)
    .Method("Play",
            static_cast<void (Orvelle::Tools::SoundEmitter::*)()>(&Orvelle::Tools::SoundEmitter::Play))
    .Method("PlayAudioClip", &Orvelle::Tools::SoundEmitter::PlayAudioClip)
    .Method("PlayAudioClipAtIndex", &Orvelle::Tools::SoundEmitter::PlayAudioClipAtIndex)
    .Method("PlayAudioClip_Single", &Orvelle::Tools::SoundEmitter::PlayAudioClip_Single)
    .Method("Pause", &Orvelle::Tools::SoundEmitter::Pause)
    .Method("Resume", &Orvelle::Tools::SoundEmitter::Resume)
    .Method("Abort", &Orvelle::Tools::SoundEmitter::Abort);
