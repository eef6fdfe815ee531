#include "platform/authoring/event_list.h"

namespace platform {

void EventList::Add(Ref<Object> target, std::string_view method, EventArg arg) {
    calls_.push_back(EventCall{target, std::string(method), std::move(arg)});
}

void EventList::Invoke() const {
    // By index with the length re-read: a called method may add calls to this very list.
    for (size_t i = 0; i < calls_.size(); ++i) {
        Object* target = calls_[i].target.Get();
        if (target == nullptr) continue;
        const TypeInfo* type = TypeRegistry::Of(*target);
        if (type == nullptr) continue;
        const MethodInfo* method = type->FindMethod(calls_[i].method, calls_[i].arg.kind != ArgKind::None);
        if (method == nullptr) continue;
        method->Invoke(*target, calls_[i].arg);
    }
}

}  // namespace platform
