#pragma once
// `Ghost`: what hides in a hiding place. The level manager makes the ghosts of a level in pairs
// from object templates, inactive, and hands one to each hiding place (object_ghost.h). The two
// ghosts of a pair share their `Identifier`.
//
// `Ready` tells the comparison of a pair that the ghost's current animation has ended: OnTouch,
// OnWin and OnFail clear it and fire the ghost's selections (which start an animation), and the
// animation's end calls OnAnimationEnd, which sets it again.

#include <cstdint>
#include <vector>

#include "game/trigger_selection.h"
#include "platform/core/component.h"

namespace Orvelle::Gloamward {

class Ghost : public platform::Component {
  public:
    int32_t Identifier() const { return identifier_; }
    void Identifier(int32_t value) { identifier_ = value; }
    bool Ready() const { return ready_; }
    void Ready(bool value) { ready_ = value; }

    std::vector<TriggerSelection> onFail;   // authored: fired when the pair fails
    std::vector<TriggerSelection> onWin;    // authored: fired when the pair is won
    std::vector<TriggerSelection> onTouch;  // authored: fired when the hiding place is selected

    void OnTouch();
    void OnWin();
    void OnFail();
    // Called by the end of the ghost's animations (an animation event); no code calls it.
    void OnAnimationEnd() { ready_ = true; }

  private:
    int32_t identifier_ = 0;  // the identity value of the template it was made from
    bool ready_ = false;
};

}  // namespace Orvelle::Gloamward
