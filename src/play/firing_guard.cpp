#include "play/firing_guard.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Orvelle::Tools {
namespace {

struct Firing {
    platform::ObjectId target;
    std::string_view id;  // the caller's string, alive while the firing is in progress
};

// The firings in progress, innermost last.
std::vector<Firing>& InProgress() {
    static std::vector<Firing> firings;
    return firings;
}

// The pairs whose refusal was logged; a world reset forgets them.
std::vector<std::pair<platform::ObjectId, std::string>>& Reported() {
    static std::vector<std::pair<platform::ObjectId, std::string>> reported;
    static const bool registered = [] {
        platform::Engine::Get().AddResetHook([] { reported.clear(); });
        return true;
    }();
    (void)registered;
    return reported;
}

void ReportOnce(platform::ObjectId target, std::string_view id, const platform::SceneObject& where,
                std::string_view what) {
    auto& reported = Reported();
    const bool known = std::any_of(reported.begin(), reported.end(), [&](const auto& pair) {
        return pair.first == target && pair.second == id;
    });
    if (known) return;
    reported.emplace_back(target, std::string(id));
    platform::log::Error(where.Path() + ": refused to " + std::string(what) + " " +
                         platform::log::Quoted(id) +
                         " there while that very firing is in progress (interactions that fire each "
                         "other with no delay); later refusals here are not logged");
}

}  // namespace

FiringGuard::FiringGuard(platform::ObjectId target, std::string_view id, const platform::SceneObject& where,
                         std::string_view what) {
    auto& firings = InProgress();
    const bool again = std::any_of(firings.begin(), firings.end(), [&](const Firing& firing) {
        return firing.target == target && firing.id == id;
    });
    if (again) {
        ReportOnce(target, id, where, what);
        return;
    }
    firings.push_back({target, id});
    entered_ = true;
}

FiringGuard::~FiringGuard() {
    if (entered_) InProgress().pop_back();
}

}  // namespace Orvelle::Tools
