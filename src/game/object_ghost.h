#pragma once
// `ObjectGhost`: a hiding place. It registers with the level manager on creation, receives one
// ghost from the dispatch and relays the child's tap (TriggerGhost, bound by scene authoring to
// the hiding place's touch response) to the level manager.
//
// States: free (no ghost yet) -> holds a ghost -> selected (`triggered`, ghost shown) -> won (stays
// `triggered`, never selectable again) or, after a failed try, back to holding its ghost.
//
// While its level is on its way (the level sequencer loaded the scene and has not yet handed the
// level to the level manager: the transition screen still covers it) a hiding place takes no tap:
// it switches off the touchables on its object and below it when it is created, and the level
// manager switches them on again at the start (LevelManager::InitLevel). Only those it switched
// off come back on. A scene opened without the sequencer keeps its touchables as authored; with
// no level started its hiding places make no ghost and answer a tap as refused.
//
// Comparison. The second selection of a pair calls CompareGhost on the first: pollable actions
// of the routine host wait until both ghosts are ready (their appearance has ended), then fire the
// ghosts' win or fail selections, wait for those animations too, and then fire the hiding
// places' own (and, for a won pair, account it with the level manager). There is no time limit. A
// comparison whose hiding place or ghost is destroyed while it waits ends without a result.

#include <string>
#include <vector>

#include "game/win_able.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"

namespace Orvelle::Gloamward {

class Ghost;
class LevelManager;

class ObjectGhost : public FailAble {
  public:
    platform::Vector3 hotspot;  // authored: ghost position, from this one's, in world axes
    bool specifyGhost = false;  // authored: this one must receive the kind `idGhost`
    std::string idGhost;        // authored: a ghost id of the ghost catalogue
    float ghostScale = 1.0f;    // authored: the size its ghost stands at, to fit smaller hiding places
    bool triggered = false;     // selected, being compared, or won

    bool SpecifyGhost() const { return specifyGhost; }
    // The name of the template that the default ghost catalogue gives for `idGhost`; empty when
    // it lists none.
    std::string ChosenGhostName() const;
    class Ghost* Ghost() const;
    void Ghost(class Ghost* ghost);

    // The tap on this hiding place; nothing while the level is on its way.
    void TriggerGhost();
    // The level has started: the touchables held off since creation take taps again.
    void ReleaseTouches();
    // Takes `ghost`, moves its object to this one's world position plus `hotspot` and sizes it
    // by `ghostScale`.
    void Init(class Ghost* ghost);
    // Starts the comparison of this one's ghost (the first selection) with `other`'s.
    void CompareGhost(ObjectGhost* other);
    void OnWin() override;
    // Clears `triggered`, so this one can be tapped again, then fires `onFail`.
    void OnFail() override;

  protected:
    void OnCreate() override;

  private:
    // Answers a tap that is not taken (already shown or won, no ghost, a pair's first again).
    void Refused();
    // The level sequencer is bringing this one's level and has not started it yet.
    bool AwaitsLevel() const;
    // Switches off the enabled touchables on this object and below it, remembering them.
    void HoldTouches(platform::SceneObject& object);

    platform::Ref<class Ghost> ghost_;
    std::vector<platform::Ref<platform::Component>> heldTouches_;
    platform::Ref<LevelManager> levelManager_;  // the one it registered with
};

}  // namespace Orvelle::Gloamward
