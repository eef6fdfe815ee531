#include "input_recorder.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "frame_number.h"
#include "input_script.h"
#include "platform/core/log.h"

namespace gloamward::app {

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& file, const std::string& header,
                                                   std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        return nullptr;
    }
    std::string_view rest = header;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        out << "# " << rest.substr(0, end) << '\n';
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    out << "# frame pointer-id phase x y, or frame key phase name\n";
    return std::unique_ptr<InputRecorder>(new InputRecorder(file, std::move(out)));
}

InputRecorder::InputRecorder(std::string file, std::ofstream out)
    : file_(std::move(file)), out_(std::move(out)) {
    lines_.reserve(1024);
}

void InputRecorder::Poll(std::vector<platform::InputEvent>& events) {
    if (source_ == nullptr) return;
    const std::size_t first = events.size();
    source_->Poll(events);
    if (events.size() == first || failed_) return;
    const uint64_t frame = CurrentFrame();
    for (std::size_t i = first; i < events.size(); ++i) {
        if (const std::optional<ScriptedInputEvent> scripted = ToScriptedEvent(events[i], frame))
            AppendScriptLine(lines_, *scripted);
    }
    Write();
}

void InputRecorder::Write() {
    if (lines_.empty()) return;
    out_.write(lines_.data(), static_cast<std::streamsize>(lines_.size()));
    lines_.clear();
    if (!out_) {
        failed_ = true;
        platform::log::Error("--record-input: " + platform::log::Quoted(file_) +
                             " cannot be written any more; the rest of the run is not recorded");
    }
}

}  // namespace gloamward::app
