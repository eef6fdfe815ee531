#pragma once
// `StateLists<Able>`: the registered state-able components of one game-states object, one list
// per state id, in registration order. Shared by the toolkit's and the game's `GameStates`.
//
// Lists hold weak handles: a component destroyed without unregistering stays in its lists until the
// next walk over them, which drops it silently. A walk tolerates the called component registering
// or unregistering components (itself included) while it runs.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace Orvelle::Tools {

template <class Able>
class StateLists {
  public:
    using List = std::vector<platform::Ref<Able>>;

    // One new empty list per state id; every earlier list is dropped.
    void Reset(const std::vector<std::string>& stateIds) {
        lists_.clear();
        for (const std::string& id : stateIds)
            lists_[id];
    }

    // Appends `obj` to the list of each state of `states` that has one, unless it is there.
    void Add(Able& obj, const std::vector<std::string>& states) {
        const platform::Ref<Able> handle(&obj);
        for (const std::string& state : states) {
            auto found = lists_.find(state);
            if (found == lists_.end()) continue;
            List& list = found->second;
            bool listed = false;
            for (const auto& entry : list)
                listed = listed || entry == handle;
            if (!listed) list.push_back(handle);
        }
    }

    // Removes `obj` from the list of each state of `states` that has one.
    void Remove(const Able& obj, const std::vector<std::string>& states) {
        for (const std::string& state : states) {
            auto found = lists_.find(state);
            if (found == lists_.end()) continue;
            List& list = found->second;
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i].Id() == obj.Id()) {  // by slot: obj may be mid-destruction
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
    }

    // Calls `visit(Able&)` on every live entry of `state`'s list, in order, dropping dead entries.
    template <class Visit>
    void Walk(std::string_view state, Visit&& visit) {
        auto found = lists_.find(state);
        if (found == lists_.end()) return;
        List& list = found->second;  // map nodes stay put; only keys set by Reset exist
        size_t i = 0;
        while (i < list.size()) {
            const platform::Ref<Able> entry = list[i];
            Able* live = entry.Get();
            if (live == nullptr) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            visit(*live);
            // The visit may have removed entries at or before `i`; step on only if this entry
            // is still where it was, otherwise the next unvisited entry has moved into place.
            if (i < list.size() && list[i] == entry) ++i;
        }
    }

    // The list of `state`, or nullptr when the state has none.
    const List* Find(std::string_view state) const {
        auto found = lists_.find(state);
        return found == lists_.end() ? nullptr : &found->second;
    }

  private:
    std::map<std::string, List, std::less<>> lists_;
};

}  // namespace Orvelle::Tools
