/*
 * Sits between the input system and a source: each poll lets the source append its events, turns
 * the new ones into script lines and hands them to the output file. SetSource has to come first,
 * since a poll without a source does nothing. After a write fault events still pass through, but
 * no more lines are made.
 */
#include "input_recorder.h"

#include <optional>
#include <string_view>
#include <utility>

#include "frame_number.h"
#include "input_script.h"
#include "platform/core/log.h"

namespace gloamward::app {

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& file, const std::string& header,
                                                   std::string& error) {
    std::unique_ptr<InputRecorder> recorder(new InputRecorder(file));
    if (!recorder->out_.Open(file, error)) return nullptr;
    std::string_view rest = header;
    while (!rest.empty()) {
        // For "a\nb" this writes "# a" and "# b"; at the last line `end` is npos, so substr takes
        // all that remains and the loop ends.
        const std::size_t end = rest.find('\n');
        recorder->out_.Write("# ");
        recorder->out_.Write(rest.substr(0, end));
        recorder->out_.Write("\n");
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    recorder->out_.Write("# frame pointer-id phase x y, or frame key phase name\n");
    // The header reaches the file now, so that a file that takes nothing (a full disk) is refused
    // before the run rather than found at its end.
    recorder->out_.Flush();
    if (recorder->out_.Failed()) {
        error = "cannot be written: " + recorder->out_.Fault();
        return nullptr;
    }
    return recorder;
}

InputRecorder::InputRecorder(std::string file) : file_(std::move(file)) { lines_.reserve(1024); }

void InputRecorder::Poll(std::vector<platform::InputEvent>& events) {
    if (source_ == nullptr) return;
    // The vector may already hold events; only those from this index on came from the source.
    const std::size_t first = events.size();
    source_->Poll(events);
    if (events.size() == first || out_.Failed()) return;
    const uint64_t frame = CurrentFrame();
    for (std::size_t i = first; i < events.size(); ++i) {
        // An event without a script form is left out of the recording but stays in `events`.
        if (const std::optional<ScriptedInputEvent> scripted = ToScriptedEvent(events[i], frame))
            AppendScriptLine(lines_, *scripted);
    }
    Write();
}

void InputRecorder::Write() {
    if (lines_.empty()) return;
    out_.Write(lines_);
    lines_.clear();
    if (out_.Failed() && !failureLogged_) {
        failureLogged_ = true;
        platform::log::Error("--record-input: " + platform::log::Quoted(file_) +
                             " cannot be written any more (" + out_.Fault() +
                             "); the rest of the run is not recorded");
    }
}

// `lines_` holds nothing here, because each Poll that fills it ends in Write, which empties it.
bool InputRecorder::Close(std::string& error) {
    if (out_.Close()) return true;
    error = "cannot be written: " + out_.Fault();
    return false;
}

}  // namespace gloamward::app
