#pragma once
// Searches and walks down a scene hierarchy: depth first, pre-order, children in sibling order.
// Objects whose destruction has begun are skipped, with their subtrees. Inactive objects are
// searched like active ones (wiring at start often reaches into switched-off panels).
//
// Walks go by index and re-read the child count before each step, so a callback may add or remove
// children of the object it is given. Returned pointers are valid for the current call; keep them
// as platform::Ref<T> beyond it.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "util/object_extensions.h"

namespace Orvelle::Tools::Extensions {

namespace detail {

template <class T>
void CollectComponentsHierarchy(const platform::SceneObject& from, int depth,
                                const std::function<bool(T&, int)>& func, std::vector<T*>& out) {
    const size_t before = out.size();
    for (size_t i = 0; i < from.ComponentCount(); ++i) {
        platform::Component& component = from.ComponentAt(i);
        if (!component.IsLive()) continue;
        T* match = dynamic_cast<T*>(&component);
        if (match != nullptr && (!func || func(*match, depth))) out.push_back(match);
    }
    const int childDepth = out.size() > before ? depth + 1 : depth;
    for (size_t i = 0; i < from.ChildCount(); ++i) {
        const platform::SceneObject& child = from.Child(i);
        if (!IsNull(&child)) CollectComponentsHierarchy(child, childDepth, func, out);
    }
}

}  // namespace detail

// The first component of type T on `from` when `func` is absent or accepts it; otherwise the first
// result found by asking each child in turn, recursively. Only the first T of each object is
// offered to `func` (a rejected one does not stop the search of the children). Null when nothing
// is found.
template <class T>
T* GetComponentHierarchy(const platform::SceneObject& from, const std::function<bool(T&)>& func = {}) {
    if (IsNull(&from)) return nullptr;
    T* own = from.GetComponent<T>();
    if (!IsNull(own) && (!func || func(*own))) return own;
    for (size_t i = 0; i < from.ChildCount(); ++i) {
        T* found = GetComponentHierarchy<T>(from.Child(i), func);
        if (!IsNull(found)) return found;
    }
    return nullptr;
}

template <class T>
T* GetComponentHierarchy(const platform::Component& from, const std::function<bool(T&)>& func = {}) {
    return GetComponentHierarchy<T>(from.GetSceneObject(), func);
}

// Every component of type T in the subtree of `from` that `func` accepts (all of them when `func`
// is absent), in walk order. `func` receives the component and a depth: `depth` for the components
// of `from`, and for a descendant's components the starting depth plus the number of objects on
// the path above it (within the subtree, `from` included) that contributed a component. It is not
// the tree depth: objects without a collected component do not count.
template <class T>
std::vector<T*> GetComponentsHierarchy(const platform::SceneObject& from, int depth,
                                       const std::function<bool(T&, int)>& func = {}) {
    std::vector<T*> out;
    if (!IsNull(&from)) detail::CollectComponentsHierarchy(from, depth, func, out);
    return out;
}

template <class T>
std::vector<T*> GetComponentsHierarchy(const platform::SceneObject& from,
                                       const std::function<bool(T&, int)>& func = {}) {
    return GetComponentsHierarchy<T>(from, 0, func);
}

template <class T>
std::vector<T*> GetComponentsHierarchy(const platform::Component& from,
                                       const std::function<bool(T&, int)>& func = {}) {
    return GetComponentsHierarchy<T>(from.GetSceneObject(), 0, func);
}

// `action(t)`, then the same on each child of `t` in order: pre-order, depth first, `t` included.
template <class Action>
void RecursiveAction(platform::Transform& t, Action&& action) {
    if (IsNull(&t)) return;
    action(t);
    for (size_t i = 0; i < t.ChildCount(); ++i)
        RecursiveAction(t.Child(i), action);
}

// The same walk on scene objects.
template <class Action>
void RecursiveAction(platform::SceneObject& t, Action&& action) {
    if (IsNull(&t)) return;
    action(t);
    for (size_t i = 0; i < t.ChildCount(); ++i)
        RecursiveAction(t.Child(i), action);
}

// Another name of RecursiveAction, kept for callers that use it.
template <class T, class Action>
void RecusiveAction(T& t, Action&& action) {
    RecursiveAction(t, std::forward<Action>(action));
}

}  // namespace Orvelle::Tools::Extensions
