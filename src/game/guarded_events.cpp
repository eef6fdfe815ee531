/*
 * Invokes a copy of an event list and turns whatever it throws into a report, choosing the
 * reporter by whether the owner outlived the calls.
 */
#include "game/guarded_events.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "play/play_errors.h"

namespace Orvelle::Gloamward {

void InvokeGuarded(const platform::Component& owner, const platform::EventList& events,
                   std::string_view hook) {
    if (events.Empty()) return;
    const platform::EventList calls = events;
    const platform::Ref<const platform::Component> alive(&owner);
    // The type information outlives the object, so the reference can be kept; the path has to be
    // copied while the owner exists.
    const std::type_info& type = typeid(owner);
    const std::string path = owner.GetSceneObject().Path();
    try {
        calls.Invoke();
    } catch (...) {
        if (const platform::Component* still = alive.Get()) {
            platform::ReportGameCodeError(*still, hook, std::current_exception());
        } else {
            Orvelle::Tools::ReportPlayError(type, path, hook, std::current_exception());
        }
    }
}

}  // namespace Orvelle::Gloamward
