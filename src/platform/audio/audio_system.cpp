#include "platform/audio/audio_system.h"

#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

AudioSystem& AudioSystem::Get() {
    // Never destroyed: sources still alive at exit reach it from their destructors. The device is
    // closed at exit, so a wave-file device finishes its file.
    static AudioSystem* audio = [] {
        auto* made = new AudioSystem;
        std::atexit([] { Get().CloseDevice(); });
        return made;
    }();
    static Service service(*audio);
    static const bool registered = [] {
        Engine::Get().AddService(FrameStep::Audio, service, ServiceLifetime::Permanent);
        return true;
    }();
    (void)registered;
    return *audio;
}

void AudioSystem::UseDevice(bool use) {
    useDevice_ = use;
    if (!use) CloseDevice();
}

AudioBackend* AudioSystem::Device() {
    if (!tried_ && useDevice_) {
        tried_ = true;
        std::string error;
        if (!backend_.Open(error)) {
            log::Warning("Audio: " + error + "; sound stays silent (sources keep their timing)");
        }
    }
    return backend_.IsOpen() ? &backend_ : nullptr;
}

void AudioSystem::CloseDevice() {
    backend_.Close();
    tried_ = false;
}

void AudioSystem::Step() {
    const double seconds = Engine::Get().Clock().UnscaledFrameTime();
    AudioBackend* device = backend_.IsOpen() ? &backend_ : nullptr;
    // Advancing calls no game code, but keep the walk rules anyway: a source may go meanwhile.
    InstanceList<AudioSource>::Enabled().ForEach([&](AudioSource& source) {
        if (source.playing_ && source.startPending_ && device == nullptr) device = Device();
        source.Advance(seconds, device);
    });
    if (device != nullptr) device->Pump();
}

}  // namespace platform
