/*
 * Supplies the parts of SourcePools that depend on the handle type: it builds a SoundContainer
 * around a source and hooks the container's release so that the source is handed back to the
 * pools.
 */
#include "audio/global_sound_emmiter.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

std::shared_ptr<SoundContainer> GlobalSoundEmmiter::MakeHandle(platform::Ref<platform::AudioSource> source,
                                                               std::string pool, bool loop) {
    auto container = std::make_shared<SoundContainer>();
    container->elements = source;
    // The pool's name travels with the container, since the release callbacks receive only this id
    // and the source.
    container->id = std::move(pool);
    container->loop = loop;
    return container;
}

// The callback is bound to this instance, and onSpeaker decides which of the two release paths the
// sound takes when it ends.
void GlobalSoundEmmiter::AddRelease(SoundContainer& handle, bool onSpeaker) {
    using Handler = SoundContainer::ContainerEvent::Handler;
    handle.onRelease.Add(onSpeaker ? Handler::Bind<&GlobalSoundEmmiter::ReleaseSpeaker>(this)
                                   : Handler::Bind<&GlobalSoundEmmiter::ReleaseSound>(this));
}

void GlobalSoundEmmiter::ReleaseSound(const std::string& id, platform::Ref<platform::AudioSource>& source) {
    ReleaseSoundOf(id, source);
}

void GlobalSoundEmmiter::ReleaseSpeaker(const std::string& id, platform::Ref<platform::AudioSource>& source) {
    ReleaseSpeakerOf(id, source);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::GlobalSoundEmmiter, "Orvelle.Tools.GlobalSoundEmmiter", platform::Component);
