#pragma once
// Finding components by type across the loaded scenes and the scene kept across loads.
//
// Found: the enabled components of type T (T may be an interface) on objects active in the
// hierarchy of a scene, that is the components taking part in the frame. The order is fixed, so
// the same scene gives the same answer:
//   - a kind with an instance list (instance_list.h; the colliders): the order in which the
//     instances were enabled;
//   - any other type: the order in which the components were created.
// Neither walks the scene trees: the first reads the kind's list, the second the engine's list of
// created components. Transforms are not found this way (reach them through their objects).

#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/instance_list.h"

namespace platform {

class Transform;

namespace find_objects_internal {

template <class T>
concept HasInstanceList = requires {
    typename T::ListedKind;
}
&&std::is_base_of_v<Listed<typename T::ListedKind>, T>;

// Calls `found(T&)` for each component found, in the order above, until it returns true.
template <class T, class Found>
void Find(Found&& found) {
    static_assert(!std::is_same_v<T, Transform>, "transforms are reached through their scene objects");
    if constexpr (HasInstanceList<T>) {
        using Kind = typename T::ListedKind;
        InstanceList<Kind>& list = InstanceList<Kind>::Enabled();
        const typename InstanceList<Kind>::WalkScope walk(list);
        const size_t count = list.Size();
        for (size_t i = 0; i < count; ++i) {
            Kind* instance = list.At(i);
            if (instance == nullptr) continue;
            T* t = nullptr;
            if constexpr (std::is_same_v<T, Kind>) {
                t = instance;
            } else {
                t = dynamic_cast<T*>(instance);
            }
            if (t != nullptr && found(*t)) return;
        }
    } else {
        const std::vector<Ref<Component>>& created = Engine::Get().CreatedComponents();
        for (size_t i = 0; i < created.size(); ++i) {
            Component* component = created[i].Get();
            if (component == nullptr || !component->IsActiveAndEnabled()) continue;
            if (T* t = dynamic_cast<T*>(component); t != nullptr && found(*t)) return;
        }
    }
}

}  // namespace find_objects_internal

// The first component found (see above), or nullptr.
template <class T>
T* FindObjectOfType() {
    T* first = nullptr;
    find_objects_internal::Find<T>([&first](T& t) {
        first = &t;
        return true;
    });
    return first;
}

// Appends every component found to `out`, in the order above.
template <class T>
void FindObjectsOfType(std::vector<T*>& out) {
    find_objects_internal::Find<T>([&out](T& t) {
        out.push_back(&t);
        return false;
    });
}

}  // namespace platform
