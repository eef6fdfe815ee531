#pragma once
// `EventList`: an authored list of calls, each a target object, a method name and at most one
// argument, invoked in order. Methods are found through the reflection registry (reflection.h),
// on the target's class and its reflected bases, when the list is invoked. A call whose target is
// gone (destroyed, or never set) is skipped; so is one whose method the target's class lacks.
//
// File form, as a field value:
//   [{"target": 12, "method": "TriggerGhost"}, {"target": 3, "method": "SetActive", "arg": false}]
// `target` is the local id of an object or component of the same file; `arg` is an int, float,
// string, bool, or for an object parameter a local id (int) or a resource path (string). The
// loader checks that the method exists and takes that argument.

#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/reflection.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {

struct EventCall {
    Ref<Object> target;
    std::string method;
    EventArg arg;
};

class EventList {
  public:
    const std::vector<EventCall>& Calls() const { return calls_; }
    std::vector<EventCall>& Calls() { return calls_; }
    size_t Count() const { return calls_.size(); }
    bool Empty() const { return calls_.empty(); }
    void Add(Ref<Object> target, std::string_view method, EventArg arg = {});
    void Clear() { calls_.clear(); }

    // Calls every entry in order. Calls added while invoking run in the same pass; a call's
    // target is looked up again just before it runs. Exceptions of a called method propagate.
    void Invoke() const;

  private:
    std::vector<EventCall> calls_;
};

template <>
struct ValueTraits<EventList> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::EventList;
        t.assign = &detail::Assign<EventList>;
        return t;
    }
};

}  // namespace platform
