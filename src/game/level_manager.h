#pragma once
// `LevelManager`: the memory game of one level scene. It keeps the level's hiding places (in the
// order they were created), makes the level's ghosts in pairs on the first tap and dispatches them,
// takes the child's selections two at a time, counts the won ghosts and fires the progression
// steps that the percentage earns, one per end-of-line signal of the line followers.
//
// One per level scene, and it must come before the hiding places in the scene (they register with
// the instance on creation; with none in place yet, one would be made for them).
//
// Level start (InitLevel, by the level sequencer): the steps earned at 0 % are queued and the
// progression poll joins the routine host; it is bound to this component weakly and drops out
// once the level's scene is gone. Until then the level is not there to play: its scene was loaded
// behind the closed transition screen and its ghost templates are not known yet, so the hiding
// places hold their touches off (object_ghost.h) and a dispatch asked for meanwhile makes nothing,
// leaving the first tap after the start to make the pairs.
//
// Progression. A won pair queues every step whose threshold the new percentage reaches (fired
// ones again; the poll skips them). The poll fires at most one step per frame, and only while the
// end-of-line gate is open; firing a step closes it, OnEndOfLine opens it again. So the first
// step fires at once and every later one waits for an end-of-line signal.
//
// Every walk here survives what it calls: the dispatch instantiates templates (their hooks are
// game code) and selections fire game code; hiding places and ghosts are re-checked through their
// handles after every call out, and a walk ends when this manager is gone.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "audio/play_audio.h"
#include "game/trigger_selection.h"
#include "platform/authoring/object_template.h"
#include "platform/core/ref.h"
#include "runtime/min_max_slider.h"
#include "runtime/mono_singleton.h"

namespace Orvelle::Gloamward {

class Ghost;
class LevelData;
class ObjectGhost;

class LevelManager : public Orvelle::Tools::MonoSingleton<LevelManager> {
  public:
    // One progression step.
    struct Tuple {
        std::vector<TriggerSelection> selections;  // authored: what the step fires
        int32_t progression = 0;                   // authored: earned once Percentage reaches it
        bool Triggered() const { return triggered; }
        // Once: sets the flag and fires every selection in order.
        void TriggerAll();

      private:
        friend class LevelManager;
        bool triggered = false;
    };

    std::vector<Tuple> progression;             // authored: tested in this order
    std::vector<TriggerSelection> onEndOfLine;  // authored: fired at every end-of-line signal
    Orvelle::Tools::PlayAudio select1;          // authored: the first selection of a pair
    Orvelle::Tools::PlayAudio select2;          // authored: the second selection of a pair
    Orvelle::Tools::MinMaxSlider rangePitchWin{.limitMin = -3, .limitMax = 3, .min = 0.9f, .max = 1.2f};
    Orvelle::Tools::PlayAudio win;      // authored: a won pair
    Orvelle::Tools::PlayAudio fail;     // authored: a failed try, once for the pair
    Orvelle::Tools::PlayAudio refused;  // authored: a tap on a hiding place that is not taken
    std::deque<size_t> toPlay;          // earned steps not yet fired: indices into `progression`
    int32_t actualLevel = 0;
    std::vector<platform::Ref<ObjectGhost>> objectGhosts;  // registration order
    std::vector<platform::Ref<platform::ObjectTemplate>> availableGhosts;
    std::optional<std::vector<platform::Ref<Ghost>>> toDispatch;  // made on the first dispatch
    platform::Ref<ObjectGhost> lastSelected;  // the first hiding place of the pair in progress
    bool lineEnded = true;                    // the end-of-line gate

    int32_t WinGhost() const { return winGhost_; }
    void WinGhost(int32_t value) { winGhost_ = value; }
    int32_t TotalGhosts() const { return static_cast<int32_t>(objectGhosts.size()); }
    // -1 without hiding places, else WinGhost * 100 / TotalGhosts, truncated.
    int32_t Percentage() const;

    // Starts level `level` of `data`: its ghosts, the steps earned at the start, the poll; the
    // hiding places take taps from then on.
    void InitLevel(LevelData* data, int level);
    // InitLevel has run: the hiding places may be played.
    bool LevelStarted() const { return levelStarted_; }
    void RegisterGhost(ObjectGhost* place);
    // Makes and dispatches the ghosts the first time; later calls, and calls before the level has
    // started, do nothing.
    void GetGhost();
    // The selection of `place`: the first or the second of a pair; false for the pending one.
    bool GhostSelected(ObjectGhost* place);
    // A won pair: pitch and sound, 2 more won ghosts, the steps now earned.
    void SelectionWin();
    // A failed try: its sound, once for the pair.
    void SelectionFail();
    // A tap on `place` that the game does not take: its sound there, so that no tap goes unanswered.
    void SelectionRefused(ObjectGhost& place);
    // Opens the end-of-line gate and fires `onEndOfLine`.
    void OnEndOfLine();

  protected:
    void Init() override;

  private:
    // The progression poll: true on every call.
    bool ProgressionPoll();
    // Queues every step whose threshold the current percentage reaches.
    void QueueEarnedSteps();
    // Makes the pairs from `availableGhosts` into `toDispatch`.
    void MakePairs();
    void DispatchWantedKinds();
    void DispatchAtRandom();

    int32_t winGhost_ = 0;
    bool levelStarted_ = false;
};

}  // namespace Orvelle::Gloamward
