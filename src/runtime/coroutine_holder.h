#pragma once
// `CoroutineHolder`: the routine host. It runs routines on a scene object kept across scene loads,
// and polls the pollable actions: callbacks called once per frame, in registration order, until
// they return false or throw. One polling routine serves every action.
//
// The polling pass happens at the frame's routine step (after every component's OnFrame). It walks
// the list by index and re-reads its length before every call, so actions registered during a
// pass are called in that same pass, after the others. An action that returns false or throws is
// removed (the exception is swallowed) and the pass goes on. An action may release itself or any
// other action during the pass: every action still registered is called once, and the one removed
// for answering false is always the one that answered. Change `enumerators` only through
// HoldPoolable and ReleasePoolable. The pass allocates nothing.

#include <vector>

#include "platform/core/delegate.h"
#include "platform/core/routine.h"
#include "runtime/mono_singleton.h"

namespace Orvelle::Tools {

class CoroutineHolder : public MonoSingleton<CoroutineHolder> {
  public:
    // A pollable action. Two are equal when they bind the same target and method.
    using Poolable = platform::Delegate<bool()>;

    std::string_view TypeName() const override { return "Orvelle.Tools.CoroutineHolder"; }

    // Starts `routine` on the host (made on first use). It survives scene loads.
    static platform::RoutineHandle HoldCoroutine(platform::Routine routine);
    // Registers `action` unless an equal one is registered; starts the polling routine first.
    static void HoldPoolable(const Poolable& action);
    // Removes the first registered action equal to `action`; true when one was removed.
    static bool ReleasePoolable(const Poolable& action);

    // The registered actions, in registration order.
    static inline std::vector<Poolable> enumerators;

  protected:
    void Init() override;
    void Deinit() override;

  private:
    static platform::Routine BaseCoroutine();
    static void Poll();
    static void RegisterReset();

    static inline bool running = false;

    // The pass in progress: the index of the action being called, and whether that action has
    // been released during its own call. ReleasePoolable keeps both right, so the pass neither
    // skips nor repeats an action, and removes the one that answered false, not its neighbour.
    static inline bool polling_ = false;
    static inline size_t cursor_ = 0;
    static inline bool cursorReleased_ = false;
};

}  // namespace Orvelle::Tools
