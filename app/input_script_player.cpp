/*
 * Plays a parsed script back as live input. Poll moves the events that are due from the script
 * into the scripted backend, then has that backend deliver them in the same call. `next_` only
 * moves forward, so each event is queued once.
 */
#include "input_script_player.h"

#include <utility>

#include "frame_number.h"

namespace gloamward::app {

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptedInputEvent> script) : script_(std::move(script)) {}

void InputScriptPlayer::Poll(std::vector<platform::InputEvent>& events) {
    const uint64_t frame = CurrentFrame();
    // Relies on the script being in frame order, as the loop stops at the first later event. With
    // events at 12, 13 and 40, a first poll at frame 20 queues the first two.
    for (; next_ < script_.size() && script_[next_].frame <= frame; ++next_)
        Queue(script_[next_]);
    fingers_.Poll(events);
}

void InputScriptPlayer::Queue(const ScriptedInputEvent& event) {
    if (event.IsKey()) {
        if (event.phase == PointerPhase::Up)
            fingers_.KeyUp(event.key);
        else
            fingers_.KeyDown(event.key);
        return;
    }
    const platform::Vector2 at = event.position;
    if (event.pointerId >= 0) {
        switch (event.phase) {
            case PointerPhase::Down:
                fingers_.TouchBegin(event.pointerId, at);
                break;
            case PointerPhase::Move:
                fingers_.TouchMove(event.pointerId, at);
                break;
            case PointerPhase::Up:
                fingers_.TouchEnd(event.pointerId, at);
                break;
            // Where the finger last was: a device cancels a finger where it is.
            case PointerPhase::Cancel:
                fingers_.TouchCancel(event.pointerId);
                break;
        }
        return;
    }
    // Undoes the script's numbering: -1 is button 0 and -3 is button 2.
    const int button = -event.pointerId - 1;
    switch (event.phase) {
        case PointerPhase::Down:
            fingers_.MouseDown(button, at);
            break;
        case PointerPhase::Move:
            fingers_.MouseMove(at);
            break;
        case PointerPhase::Up:
            fingers_.MouseUp(button, at);
            break;
        case PointerPhase::Cancel:
            break;  // refused when the script was read
    }
}

}  // namespace gloamward::app
