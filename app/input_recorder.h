#pragma once
// `InputRecorder`: --record-input. An input backend that passes on what its source reports and
// writes every pointer and key event of it in the input-script form (input_script.h), at the frame
// whose input step received it, so that --input-script plays the run again. The focus ring's taps
// are not written: they are made in front of the recorder from the keys it wrote, and a replay
// makes them again.
//
// Lines are written as they come and the file is flushed when the recorder goes; one that cannot
// be written is said once in the log, and the run goes on unrecorded. A frame's lines are made in
// a buffer that keeps its room, so recording allocates nothing once it has grown.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_backend.h"

namespace gloamward::app {

class InputRecorder final : public platform::InputBackend {
  public:
    // Opens (and empties) `file` and writes `header`, each of its lines made a comment; nullptr
    // with `error` when the file cannot be written.
    static std::unique_ptr<InputRecorder> Open(const std::string& file, const std::string& header,
                                               std::string& error);

    // What polls the recorder passes on; not owned, nullptr: nothing.
    void SetSource(platform::InputBackend* source) { source_ = source; }

    void Poll(std::vector<platform::InputEvent>& events) override;

  private:
    InputRecorder(std::string file, std::ofstream out);
    void Write();

    std::string file_;
    std::ofstream out_;
    platform::InputBackend* source_ = nullptr;
    std::string lines_;
    bool failed_ = false;
};

}  // namespace gloamward::app
