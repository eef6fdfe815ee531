#include "runtime/coroutine_holder.h"

#include <algorithm>

namespace Orvelle::Tools {

void CoroutineHolder::RegisterReset() {
    static const bool registered = [] {
        platform::Engine::Get().AddResetHook([] {
            enumerators.clear();
            running = false;
        });
        return true;
    }();
    (void)registered;
}

void CoroutineHolder::Init() { platform::Engine::Get().Scenes().KeepAcrossLoads(GetSceneObject()); }

void CoroutineHolder::Deinit() {
    // The polling routine lives on the claimed host; when that host goes, so does the routine, and
    // the next registration must start a new one (otherwise polling would stop for good).
    if (Claimed() == this) running = false;
}

platform::RoutineHandle CoroutineHolder::HoldCoroutine(platform::Routine routine) {
    CoroutineHolder* host = Instance();
    if (host == nullptr) return {};
    return host->StartRoutine(std::move(routine));
}

void CoroutineHolder::HoldPoolable(const Poolable& action) {
    if (!action) return;
    RegisterReset();
    if (!running) HoldCoroutine(BaseCoroutine());
    if (std::find(enumerators.begin(), enumerators.end(), action) == enumerators.end()) {
        enumerators.push_back(action);
    }
}

bool CoroutineHolder::ReleasePoolable(const Poolable& action) {
    auto it = std::find(enumerators.begin(), enumerators.end(), action);
    if (it == enumerators.end()) return false;
    const size_t index = static_cast<size_t>(it - enumerators.begin());
    enumerators.erase(it);
    if (polling_) {
        // Keep the pass on the action it is calling (or, once that one is gone, on the one to
        // call next).
        if (index < cursor_) {
            --cursor_;
        } else if (index == cursor_) {
            cursorReleased_ = true;
        }
    }
    return true;
}

platform::Routine CoroutineHolder::BaseCoroutine() {
    if (running) co_return;  // a second polling routine never runs
    running = true;
    for (;;) {
        co_await platform::NextFrame{};
        Poll();
    }
}

void CoroutineHolder::Poll() {
    polling_ = true;
    cursor_ = 0;
    while (cursor_ < enumerators.size()) {
        cursorReleased_ = false;
        bool keep = false;
        try {
            // The action may register or release actions and so move the list; a delegate call
            // survives its own entry moving (see Delegate::operator()).
            keep = enumerators[cursor_]();
        } catch (...) {
            keep = false;  // swallowed: the offender is dropped, the pass goes on
        }
        if (cursorReleased_) continue;  // it released itself: the next one now stands here
        if (keep) {
            ++cursor_;
        } else if (cursor_ < enumerators.size()) {
            // The entry at cursor_ is still the one that answered (ReleasePoolable kept it so).
            enumerators.erase(enumerators.begin() + static_cast<std::ptrdiff_t>(cursor_));
        }
    }
    polling_ = false;
}

}  // namespace Orvelle::Tools
