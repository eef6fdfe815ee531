#pragma once
// `InputScriptPlayer`: --input-script. An input backend that hands each frame's input step the
// script's events of that frame, pointers and keys, through the scripted backend, as if a player
// made them.

#include <cstddef>
#include <vector>

#include "input_script.h"
#include "platform/input/input_backend.h"
#include "platform/input/scripted_input_backend.h"

namespace gloamward::app {

class InputScriptPlayer final : public platform::InputBackend {
  public:
    explicit InputScriptPlayer(std::vector<ScriptedInputEvent> script);

    // The events of the current frame (and any of earlier frames not yet played).
    void Poll(std::vector<platform::InputEvent>& events) override;
    // Every event has been played.
    bool Done() const { return next_ == script_.size(); }

  private:
    void Queue(const ScriptedInputEvent& event);

    std::vector<ScriptedInputEvent> script_;
    std::size_t next_ = 0;
    platform::ScriptedInputBackend fingers_;
};

}  // namespace gloamward::app
