#pragma once
// `WinAble`: something that is won once (OnWin fires `onWin` the first time only), and then tells
// whoever subscribed to `onWinCallback`. With `triggeredByChildren` it wins by itself once all its
// nearest winnable descendants have won: on its first frame it collects the WinAble components
// below it (on other objects, with no winnable object between them and it) and subscribes to
// each. Groups nest: a won group can complete its own parent group.
//
// `FailAble` adds `onFail`, fired on every failed try. A hiding place is both.
//
// Subclasses that override OnFirstFrame or OnDestroy call this base's version.

#include <vector>

#include "game/state_able.h"
#include "game/trigger_selection.h"
#include "platform/core/delegate.h"
#include "platform/core/ref.h"

namespace Orvelle::Gloamward {

class WinAble : public StateAble {
  public:
    bool triggeredByChildren = false;                           // authored
    std::vector<TriggerSelection> onWin;                        // authored
    std::vector<platform::Ref<WinAble>> children;               // nearest winnable descendants still to win
    platform::MulticastDelegate<void(WinAble*)> onWinCallback;  // set by a parent group
    bool won = false;

    // Once: sets `won`, fires `onWin`, then tells the subscribers of `onWinCallback`.
    virtual void OnWin();
    // `child` has won: once no child is left, this wins.
    void ChildWin(WinAble* child);

  protected:
    void OnFirstFrame() override;
};

class FailAble : public WinAble {
  public:
    std::vector<TriggerSelection> onFail;  // authored

    // Fires `onFail`, every time.
    virtual void OnFail();
};

}  // namespace Orvelle::Gloamward
