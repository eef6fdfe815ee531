/*
 * Writes what happens in the game as JSON lines, each starting with the frame number and the
 * event's name. Handlers subscribed to the game's signals and to the screen transitions gather an
 * event's fields and pass them to one writer, which puts frame and event in front. Scene loads and
 * focus changes have no handler here: they are found by comparing the present state with what was
 * last noted, once a frame and, for scenes, also before each signal's line. One failure flag,
 * shared by all writing paths, ends the output for good.
 */
#include "events_file.h"

#include <algorithm>
#include <utility>

#include "frame_number.h"
#include "game/game_signals.h"
#include "game/ghost.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace gloamward::app {
namespace {

using Orvelle::Gloamward::GameSignals;
using Orvelle::Gloamward::LevelManager;
using Orvelle::Gloamward::ObjectGhost;
using Orvelle::Tools::Transition;
using Json = nlohmann::ordered_json;

// Without a default case, a compiler that warns about unhandled enumerators points here when a
// state is added. A value outside the enum comes out as "?".
const char* StateName(Transition::TransitionState state) {
    switch (state) {
        case Transition::TransitionState::Closed:
            return "Closed";
        case Transition::TransitionState::Closing:
            return "Closing";
        case Transition::TransitionState::Loaded:
            return "Loaded";
        case Transition::TransitionState::Open:
            return "Open";
        case Transition::TransitionState::Opening:
            return "Opening";
        case Transition::TransitionState::PreOpening:
            return "PreOpening";
        case Transition::TransitionState::PreClosing:
            return "PreClosing";
    }
    return "?";
}

// The kind of the ghost in `place` (its template's name), or null when it holds none.
Json GhostKind(const ObjectGhost& place) {
    const Orvelle::Gloamward::Ghost* ghost = place.Ghost();
    if (ghost == nullptr) return nullptr;
    return ghost->GetSceneObject().Name();
}

Json PlaceAndGhost(const ObjectGhost& place) {
    return Json{{"place", place.GetSceneObject().Name()}, {"ghost", GhostKind(place)}};
}

// The hiding place `object` belongs to (its own or a parent's), or nullptr.
const ObjectGhost* PlaceOf(const platform::SceneObject& object) {
    // The search starts at the object itself and goes upwards, so with nested hiding places the
    // nearest one wins.
    for (const platform::SceneObject* at = &object; at != nullptr; at = at->Parent()) {
        if (const auto* place = at->GetComponent<ObjectGhost>()) return place;
    }
    return nullptr;
}

std::string SceneOf(const platform::Component& component) {
    const platform::Scene* scene = component.GetSceneObject().Root().GetScene();
    return scene != nullptr ? scene->Name() : std::string();
}

}  // namespace

// One list serves both directions, so a signal added here is also unsubscribed on destruction.
// Transition phases are not in it; the constructor and destructor handle that observer themselves.
void EventsFile::ListenToTheGame(bool subscribe) {
    GameSignals::levelStarted.Listen<&EventsFile::OnLevelStarted>(this, subscribe);
    GameSignals::ghostsDispatched.Listen<&EventsFile::OnGhostsDispatched>(this, subscribe);
    GameSignals::selected.Listen<&EventsFile::OnSelected>(this, subscribe);
    GameSignals::pairCompared.Listen<&EventsFile::OnPairCompared>(this, subscribe);
    GameSignals::pairCounted.Listen<&EventsFile::OnPairCounted>(this, subscribe);
    GameSignals::progressionStepFired.Listen<&EventsFile::OnProgressionStep>(this, subscribe);
    GameSignals::gameEnded.Listen<&EventsFile::OnGameEnded>(this, subscribe);
}

// The constructor has already subscribed when the file is opened. If opening fails, returning
// nullptr destroys the object, and its destructor takes the subscriptions back.
std::unique_ptr<EventsFile> EventsFile::Open(const std::string& file, std::string& error) {
    std::unique_ptr<EventsFile> events(new EventsFile(file));
    if (!events->out_.Open(file, error)) return nullptr;
    return events;
}

EventsFile::EventsFile(std::string file) : file_(std::move(file)) {
    reportedScenes_.reserve(8);
    ListenToTheGame(true);
    Transition::observers.Add(Transition::Observer::Bind<&EventsFile::OnTransition>(this));
}

EventsFile::~EventsFile() {
    ListenToTheGame(false);
    // The removal binds the same method and object as the constructor did; without it a later
    // phase would call into a destroyed object.
    Transition::observers.Remove(Transition::Observer::Bind<&EventsFile::OnTransition>(this));
}

// Scenes go before focus, so a newly loaded scene is announced before a focus target in it. Lines
// are flushed at most once a frame, and the check follows because a flush can be the first to meet
// a write error.
void EventsFile::AfterFrame(uint64_t frame) {
    NoteLoadedScenes(frame);
    NoteFocus(frame);
    if (!unflushed_ || failed_) return;
    unflushed_ = false;
    out_.Flush();
    Check();
}

bool EventsFile::Close(std::string& error) {
    const bool whole = out_.Close();
    // Set even after a good close: the subscriptions last until destruction, and signals arriving
    // in between must not write to the closed file.
    failed_ = true;  // nothing more is written
    if (whole) return true;
    error = "cannot be written: " + out_.Fault();
    return false;
}

void EventsFile::Check() {
    // The flag makes the error appear in the log once, however many writes follow.
    if (!out_.Failed() || failed_) return;
    failed_ = true;
    platform::log::Error("--events: " + platform::log::Quoted(file_) + " cannot be written any more (" +
                         out_.Fault() + "); the rest of the run is not written");
}

void EventsFile::WriteLine(const Json& line) {
    out_.Write(line.dump());
    out_.Write("\n");
    unflushed_ = true;
    Check();
}

void EventsFile::NoteLoadedScenes(uint64_t frame) {
    platform::SceneManager& scenes = platform::Engine::Get().Scenes();
    // Scenes gone from the list are forgotten: a scene loaded again is a new scene.
    std::erase_if(reportedScenes_,
                  [&scenes](int hash) { return scenes.FindSceneByHashCode(hash) == nullptr; });
    for (size_t i = 0; i < scenes.LoadedSceneCount(); ++i) {
        const platform::Scene& scene = scenes.LoadedScene(i);
        // Skipped without being noted, so the scene is reported by a later call, once it has
        // loaded.
        if (!scene.IsLoaded()) continue;
        if (std::find(reportedScenes_.begin(), reportedScenes_.end(), scene.GetHashCode()) !=
            reportedScenes_.end())
            continue;
        reportedScenes_.push_back(scene.GetHashCode());
        if (failed_) continue;
        WriteLine(Json{{"frame", frame}, {"event", "scene_loaded"}, {"scene", scene.Name()}});
    }
}

void EventsFile::NoteFocus(uint64_t frame) {
    if (ring_ == nullptr) return;
    platform::Component* focused = ring_->Focused();
    // A visible ring with nothing focused counts as not shown: target null, shown false.
    const bool shown = ring_->Visible() && focused != nullptr;
    if (focus_.Get() == focused && focusShown_ == shown) return;
    focus_ = focused;
    focusShown_ = shown;
    if (failed_) return;
    // Target and place start as null to keep the keys and their order the same in each focus line.
    // A target outside any hiding place leaves place null.
    Json line{
        {"frame", frame}, {"event", "focus"}, {"target", nullptr}, {"place", nullptr}, {"shown", shown}};
    if (focused != nullptr) {
        line["target"] = focused->GetSceneObject().Name();
        if (const ObjectGhost* place = PlaceOf(focused->GetSceneObject()))
            line["place"] = place->GetSceneObject().Name();
    }
    WriteLine(line);
}

void EventsFile::Write(const char* event, Json fields) {
    // Puts the scene's own line ahead of the first event from it, even within one frame. This call
    // can itself fail, so the flag is tested after it.
    NoteLoadedScenes(CurrentFrame());
    if (failed_) return;
    Json line{{"frame", CurrentFrame()}, {"event", event}};
    for (auto& [key, value] : fields.items())
        line[key] = std::move(value);
    WriteLine(line);
}

void EventsFile::OnLevelStarted(LevelManager& manager) {
    Write("level_started", Json{{"level", manager.actualLevel}, {"scene", SceneOf(manager)}});
}

void EventsFile::OnGhostsDispatched(LevelManager& manager) {
    Json places = Json::array();
    // References that give no object are left out, so the array may be shorter than the manager's
    // list.
    for (const platform::Ref<ObjectGhost>& place : manager.objectGhosts) {
        if (const ObjectGhost* p = place.Get()) places.push_back(PlaceAndGhost(*p));
    }
    Write("ghosts_dispatched", Json{{"level", manager.actualLevel}, {"places", std::move(places)}});
}

void EventsFile::OnSelected(ObjectGhost& place) {
    Write("selection", Json{{"place", place.GetSceneObject().Name()}, {"ghost", GhostKind(place)}});
}

void EventsFile::OnPairCompared(ObjectGhost& first, ObjectGhost& second, bool won) {
    Write(won ? "pair_won" : "pair_failed",
          Json{{"first", PlaceAndGhost(first)}, {"second", PlaceAndGhost(second)}});
}

void EventsFile::OnPairCounted(LevelManager& manager) {
    Write("percentage", Json{{"percentage", manager.Percentage()},
                             {"won", manager.WinGhost()},
                             {"total", manager.TotalGhosts()}});
}

void EventsFile::OnProgressionStep(LevelManager& manager, std::size_t step) {
    // A step past the end of the progression list is written with threshold 0 instead of being
    // read out of bounds.
    const int threshold = step < manager.progression.size() ? manager.progression[step].progression : 0;
    Write("progression_step", Json{{"step", step}, {"threshold", threshold}});
}

void EventsFile::OnGameEnded() { Write("game_ended", Json::object()); }

void EventsFile::OnTransition(Transition&, Transition::TransitionState state) {
    Write("transition", Json{{"state", StateName(state)}});
}

}  // namespace gloamward::app
