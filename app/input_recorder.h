#pragma once
// `InputRecorder`: --record-input. An input backend that passes on what its source reports and
// writes every pointer and key event of it in the input-script form (input_script.h), at the frame
// whose input step received it, so that --input-script plays the run again. The focus ring's taps
// are not written: they are made in front of the recorder from the keys it wrote, and a replay
// makes them again.
//
// The lines go to the file through its buffer (run_output_file.h), and the rest when the run
// closes the recorder; a run that ends by a signal closes it too. A write that fails is said once
// in the log, the run goes on unrecorded, and Close names the fault. A frame's lines are made in a
// buffer that keeps its room, so recording allocates nothing once it has grown.

#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_backend.h"
#include "run_output_file.h"

namespace gloamward::app {

class InputRecorder final : public platform::InputBackend {
  public:
    // Opens (and empties) `file` and writes `header` to it, each of its lines made a comment;
    // nullptr with `error` when the file cannot be written.
    static std::unique_ptr<InputRecorder> Open(const std::string& file, const std::string& header,
                                               std::string& error);

    // What polls the recorder passes on; not owned, nullptr: nothing.
    void SetSource(platform::InputBackend* source) { source_ = source; }

    void Poll(std::vector<platform::InputEvent>& events) override;

    // Writes what is left and closes the file; false with `error` ("cannot be written: <reason>")
    // when the recording did not reach it whole. Nothing is recorded after it.
    bool Close(std::string& error);

  private:
    explicit InputRecorder(std::string file);
    void Write();

    std::string file_;
    RunOutputFile out_;
    platform::InputBackend* source_ = nullptr;
    std::string lines_;
    bool failureLogged_ = false;
};

}  // namespace gloamward::app
