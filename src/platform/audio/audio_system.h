#pragma once
// `AudioSystem`: the audio step of the frame (FrameStep::Audio) and the sound device.
//
// Each audio step advances every enabled audio source in the order they were enabled (their
// instance list), applies the mixer gains, stops finished sounds, and refills the device's queues.
// Nothing in it allocates.
//
// The device opens when the first sound starts. Without one, the system says so once in the log
// and every source goes on silently with the same timing and state. CloseDevice ends every
// device voice (a wave-file device writes its file out); the next sound tries the device again
// (and says once more if there is none).

#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/core/frame_service.h"

namespace platform {

class AudioSystem {
  public:
    static AudioSystem& Get();

    // The open device, or nullptr (silent). Opens it on first use.
    AudioBackend* Device();
    bool HasDevice() const { return backend_.IsOpen(); }
    void CloseDevice();
    // Whether to open a device at all (default yes). With no, the system is silent on purpose, as
    // without a device but without saying so; a device already open is closed.
    void UseDevice(bool use);

    // The audio step; the frame service runs it.
    void Step();

  private:
    AudioSystem() = default;
    class Service final : public FrameService {
      public:
        explicit Service(AudioSystem& audio) : audio_(audio) {}
        void RunStep() override { audio_.Step(); }

      private:
        AudioSystem& audio_;
    };

    AudioBackend backend_;
    bool useDevice_ = true;
    bool tried_ = false;     // opening was tried since the last CloseDevice
    bool reported_ = false;  // the missing device was logged (once per run)
};

}  // namespace platform
