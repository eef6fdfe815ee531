#pragma once
// What a component implements to receive presses from the touch event manager.
//
// A touchable is a component (the manager tests its component-enabled state as well as its own
// `Enabled`). Note that in a class deriving from both `platform::Component` and `ITouchable`,
// `Enabled()` / `SetEnabled()` name the touchable's own flag; the component's flag stays reachable
// as `platform::Component::Enabled()` (and through any Component reference).
//
// When a touchable accepts a press, the manager subscribes its `OnRelease` (ITouchableAndRelease)
// and `OnDrag` (IDragable), once per press, with the handlers made by `ReleaseHandler` and
// `DragHandler` below. A touchable unsubscribes by removing an equal handler made the same way:
//   manager->OnRelease.Remove(Orvelle::Tools::ReleaseHandler(*this));
// The handlers hold the component weakly: once it is destroyed, calling one throws, and the
// manager's next dispatch drops it.

#include <cstdint>

#include "input/pointer_data.h"
#include "platform/core/delegate.h"
#include "platform/core/object.h"

namespace Orvelle::Tools {

// The callback type of the manager's release and drag lists.
using PointerHandler = platform::Delegate<void(PointerData&)>;
using PointerHandlerList = platform::MulticastDelegate<void(PointerData&)>;

class ITouchable {
  public:
    virtual ~ITouchable() = default;
    virtual int32_t IdInterraction() const = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void OnPress(PointerData& pe) = 0;
};

class ITouchableAndRelease {
  public:
    virtual ~ITouchableAndRelease() = default;
    virtual void OnRelease(PointerData& pe) = 0;
};

class IDragable {
  public:
    virtual ~IDragable() = default;
    virtual void OnDrag(PointerData& pe) = 0;
};

// The release handler of a touchable, weakly bound when it is an engine object.
inline PointerHandler ReleaseHandler(ITouchableAndRelease& touchable) {
    if (const auto* owner = dynamic_cast<const platform::Object*>(&touchable)) {
        return PointerHandler::BindInterface<&ITouchableAndRelease::OnRelease>(owner, &touchable);
    }
    return PointerHandler::Bind<&ITouchableAndRelease::OnRelease>(&touchable);
}

// The drag handler of a touchable, weakly bound when it is an engine object.
inline PointerHandler DragHandler(IDragable& touchable) {
    if (const auto* owner = dynamic_cast<const platform::Object*>(&touchable)) {
        return PointerHandler::BindInterface<&IDragable::OnDrag>(owner, &touchable);
    }
    return PointerHandler::Bind<&IDragable::OnDrag>(&touchable);
}

}  // namespace Orvelle::Tools
