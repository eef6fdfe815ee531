#pragma once
// Copying a component's state into another component of the same class, through the reflection
// registry (platform/reflection.h): every registered field of the class, its bases' first, is
// copied as the authoring format sees it (references name the same objects afterwards).
//
// The registry records fields only; a class exposes no separately copied properties, so the copy is
// the type test followed by the fields.

#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools::Extensions {

// Thrown when the source and the destination of a copy are not of the same exact class.
class TypeNotCompatibleError : public std::invalid_argument {
  public:
    TypeNotCompatibleError() : std::invalid_argument("Type not compatible Exception") {}
};

namespace detail {
// Copies every registered field of `other` into `obj`. Throws TypeNotCompatibleError when their
// exact classes differ, and std::invalid_argument naming the class when it is not registered
// (nothing of it could be copied). Nothing is copied when it throws.
void CopyReflectedFields(platform::Component& obj, const platform::Component& other);
// Throws TypeNotCompatibleError unless `a` and `b` name the same class.
void RequireSameType(const std::type_info& a, const std::type_info& b);
}  // namespace detail

// Copies the state of `other` into `obj` (of the same exact class) and returns `obj` as a T.
template <class T>
T& GetCopyOf(platform::Component& obj, const T& other) {
    static_assert(std::is_base_of_v<platform::Component, T>, "GetCopyOf copies components");
    detail::CopyReflectedFields(obj, other);
    return dynamic_cast<T&>(obj);  // same exact class as `other`, which is a T
}

// Adds a new T to `obj`, copies `component` into it and returns it. `component` must be exactly a
// T: otherwise TypeNotCompatibleError is thrown before anything is added. The new component's
// creation hooks run when it is added (with its default state), before the copy.
template <class T>
T& AddComponent(platform::SceneObject& obj, const T& component) {
    static_assert(std::is_base_of_v<platform::Component, T>, "AddComponent adds components");
    detail::RequireSameType(typeid(T), typeid(component));
    return GetCopyOf(obj.AddComponent<T>(), component);
}

}  // namespace Orvelle::Tools::Extensions
