#pragma once
// `InputSources`: the run's input, as one backend: the window's events first (its poll also
// notes a close request and a resize, so it is polled whatever else drives the game), then the
// driver's, the input script or the autoplay bot. Either may be missing.
//
// It is the input state's backend for as long as it lives: it detaches itself when it goes.

#include <vector>

#include "platform/input/input_backend.h"

namespace gloamward::app {

class InputSources final : public platform::InputBackend {
  public:
    InputSources(platform::InputBackend* window, platform::InputBackend* driver)
        : window_(window), driver_(driver) {}
    ~InputSources() override;
    InputSources(const InputSources&) = delete;
    InputSources& operator=(const InputSources&) = delete;

    // Makes `backend` (this, or a recorder polling this) the input state's backend until this goes.
    void Attach(platform::InputBackend& backend);

    void Poll(std::vector<platform::InputEvent>& events) override;

  private:
    platform::InputBackend* window_;
    platform::InputBackend* driver_;
    platform::InputBackend* attached_ = nullptr;
};

}  // namespace gloamward::app
