#pragma once
// How players and emitter containers survive the game code they call while they release.
//
// A hook that throws (Updating, ReleaseCondition, Releasing) is logged, and the thing releases as
// if it were done: its release callbacks still run, so whoever listed it (its controller, its
// pool) forgets it instead of waiting on it for ever.
//
// Release callbacks run in the order they were added, each on its own: a callback whose target
// object was destroyed (a controller gone before its players) is skipped without a word; one that
// throws anything else is logged and the rest still run.

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/delegate.h"

namespace Orvelle::Tools {

// One error line: "<what> of <class> '<id>' threw: <message>". `type` is the thrower's dynamic
// type, `id` the container id it plays under.
void ReportPlayError(const std::type_info& type, std::string_view id, std::string_view what,
                     std::exception_ptr error);

// Calls every callback of `callbacks` (a snapshot: callbacks added or removed meanwhile do not
// change this walk) with `args`, as described at the top of this file.
// `id` is read only to report a throw, so a callback may change it.
template <class... A, class... Args>
void InvokeReleaseCallbacks(const platform::MulticastDelegate<void(A...)>& callbacks,
                            const std::type_info& type, const std::string& id, Args&&... args) {
    const auto snapshot = callbacks.Snapshot();
    if (!snapshot) return;
    for (const auto& callback : *snapshot) {
        try {
            callback(args...);
        } catch (const platform::MissingObjectError&) {
            // Its target is gone, and with it whatever it would have done.
        } catch (...) {
            ReportPlayError(type, id, "a release callback", std::current_exception());
        }
    }
}

}  // namespace Orvelle::Tools
