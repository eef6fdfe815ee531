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
    enumerators.erase(it);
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
    for (size_t i = 0; i < enumerators.size(); ++i) {
        bool keep = false;
        try {
            // The action may register or release actions and so move the list; a delegate call
            // survives its own entry moving (see Delegate::operator()).
            keep = enumerators[i]();
        } catch (...) {
            keep = false;  // swallowed: the offender is dropped, the pass goes on
        }
        if (!keep) {
            if (i < enumerators.size())
                enumerators.erase(enumerators.begin() + static_cast<std::ptrdiff_t>(i));
            --i;  // the entry that moved into this place is called next (wraps to 0 via ++i)
        }
    }
}

}  // namespace Orvelle::Tools
