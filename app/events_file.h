#pragma once
// `EventsFile`: --events. What the game does, written as it happens, one JSON object a line, each
// with the frame it happened in ("frame", counted from 1) and what it was ("event"). The README's
// options section lists every event and its fields.
//
// It listens to the game's signals (game/game_signals.h) and to the transition screens'
// phases, and looks at the loaded scenes after every frame and before every other event, so that
// a scene's line comes before what its objects do. Given the focus ring, it also says after every
// frame in which the ring moved or showed or hid where it stands, so that a tool can time a key
// press (a single switch's, say) to the ring's place. It only reads the objects it is told about;
// nothing it does changes the game.
//
// The file is written through a buffer (run_output_file.h), flushed at the end of every frame that
// wrote to it, so that a tool can follow a running game, and closed by the run, also when a signal
// ends it. A file that cannot be written is said once in the log, the run goes on, and Close names
// the fault.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ref.h"
#include "platform/ui/focus_ring.h"
#include "run_output_file.h"
#include "sceneflow/transition.h"

namespace Orvelle::Gloamward {
class LevelManager;
class ObjectGhost;
}  // namespace Orvelle::Gloamward

namespace gloamward::app {

class EventsFile {
  public:
    // Opens (and empties) `file` and starts listening; nullptr with `error` when it cannot be
    // written.
    static std::unique_ptr<EventsFile> Open(const std::string& file, std::string& error);
    ~EventsFile();
    EventsFile(const EventsFile&) = delete;
    EventsFile& operator=(const EventsFile&) = delete;

    // After every frame, with its number: the scenes that finished loading in it, then the
    // frame's lines go to the file. Also with 1 for the first scene, loaded before the first frame.
    void AfterFrame(uint64_t frame);

    // From now on, notes where `ring` stands (nullptr: no more); `ring` must outlive that.
    void FollowFocus(const platform::FocusRing* ring) { ring_ = ring; }

    // Writes what is left and closes the file; false with `error` ("cannot be written: <reason>")
    // when not all of it reached the file. Nothing is written after it.
    bool Close(std::string& error);

  private:
    explicit EventsFile(std::string file);

    // Writes the scenes that finished loading and are not written yet, at `frame`.
    void NoteLoadedScenes(uint64_t frame);
    // Writes where the focus ring stands when that or its showing changed since the last line.
    void NoteFocus(uint64_t frame);
    // Once the file cannot be written: said once, and nothing more is written.
    void Check();
    // A whole line, its end added.
    void WriteLine(const nlohmann::ordered_json& line);
    // A line of `event`, after the scenes loaded since the last line.
    void Write(const char* event, nlohmann::ordered_json fields);

    // Subscribes every handler below to its game signal, or (false) unsubscribes them.
    void ListenToTheGame(bool subscribe);
    void OnLevelStarted(Orvelle::Gloamward::LevelManager& manager);
    void OnGhostsDispatched(Orvelle::Gloamward::LevelManager& manager);
    void OnSelected(Orvelle::Gloamward::ObjectGhost& place);
    void OnPairCompared(Orvelle::Gloamward::ObjectGhost& first, Orvelle::Gloamward::ObjectGhost& second,
                        bool won);
    void OnPairCounted(Orvelle::Gloamward::LevelManager& manager);
    void OnProgressionStep(Orvelle::Gloamward::LevelManager& manager, std::size_t step);
    void OnGameEnded();
    void OnTransition(Orvelle::Tools::Transition& screen, Orvelle::Tools::Transition::TransitionState state);

    std::string file_;
    RunOutputFile out_;
    bool failed_ = false;
    bool unflushed_ = false;
    std::vector<int> reportedScenes_;  // hash codes of the loaded scenes already written
    const platform::FocusRing* ring_ = nullptr;
    platform::Ref<platform::Component> focus_;  // where the last focus line said the ring stood
    bool focusShown_ = false;
};

}  // namespace gloamward::app
