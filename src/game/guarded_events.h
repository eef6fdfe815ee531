#pragma once
// How the game invokes an event list authored on one of its components: a copy is invoked, since
// the calls may destroy the component and the list with it, and a call that throws ends the
// invocation with an error line naming `hook`, the component's class and its object's path (kept
// from before the calls, for a component they destroyed). The frame goes on.

#include <string_view>

#include "platform/authoring/event_list.h"
#include "platform/core/component.h"

namespace Orvelle::Gloamward {

void InvokeGuarded(const platform::Component& owner, const platform::EventList& events,
                   std::string_view hook);

}  // namespace Orvelle::Gloamward
