#pragma once
// Null and type tests on values, engine objects and callables.
//
// `IsNull` is the system's test for a missing or destroyed object. For engine objects it asks the
// object: one whose destruction has begun reads as null. Hold engine objects beyond the current call
// as `platform::Ref<T>` (a raw pointer to a destroyed object dangles and cannot be asked anything).
// An object's own hooks (OnDisable, OnDestroy) still see it live; it reads as null to everyone once
// they have run. Instance ids are never 0, so there is no separate "hash code 0" case.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace Orvelle::Tools::Extensions {

namespace detail {

template <class T>
concept BoolTestable = requires(const T& t) {
    { static_cast<bool>(t) } -> std::same_as<bool>;
};

template <class T>
concept PointerLike = requires(const T& t) {
    { t.get() } -> std::convertible_to<const volatile void*>;
};

template <class T>
bool IsNullObject(const T* object) {
    if (object == nullptr) return true;
    if constexpr (std::is_base_of_v<platform::Object, T>) {
        return !object->IsLive();
    } else {
        return false;
    }
}

}  // namespace detail

// Raw pointers: null, or an engine object whose destruction has begun. The pointer must still be
// valid memory (see above).
template <class T>
bool IsNull(const T* obj) {
    return detail::IsNullObject(obj);
}

inline bool IsNull(std::nullptr_t) { return true; }

// Weak handles: empty, or naming an object that is gone (or going).
template <class T>
bool IsNull(const platform::Ref<T>& obj) {
    return obj.IsNull();
}

// Owning and shared pointers: empty, or an engine object whose destruction has begun.
template <class P>
requires detail::PointerLike<P>
bool IsNull(const P& obj) { return detail::IsNullObject(obj.get()); }

// Strings are values that always hold text (the empty string is text too): never null.
inline bool IsNull(const std::string&) { return false; }
inline bool IsNull(std::string_view) { return false; }

// Everything else. Types that say whether they hold something (std::function, delegates,
// std::optional) are null when empty; other values are null when they equal their type's default
// value (0, a zero vector), as a value cannot be "missing" in any other way.
template <class T>
requires(!std::is_pointer_v<T> && !detail::PointerLike<T>) bool IsNull(const T& obj) {
    if constexpr (detail::BoolTestable<T> && !std::is_arithmetic_v<T> && !std::is_enum_v<T>) {
        return !static_cast<bool>(obj);
    } else if constexpr (std::is_default_constructible_v<T> && std::equality_comparable<T>) {
        return obj == T{};
    } else {
        static_assert(std::is_default_constructible_v<T> && std::equality_comparable<T>,
                      "IsNull needs a pointer, a handle, something testable as bool, or a comparable value");
        return false;
    }
}

// True when some element of `types` has exactly the type T (a subtype does not count). Elements may
// be type descriptors (std::type_index, std::type_info references or pointers), in which case the
// descriptor must name T; pointers to objects, in which case the object's dynamic type must be T
// (null pointers never are); or values, tested by their dynamic type.
template <class T, class Range>
bool IsOf(const Range& types) {
    const std::type_index wanted(typeid(T));
    for (const auto& element : types) {
        using E = std::remove_cvref_t<decltype(element)>;
        if constexpr (std::is_same_v<E, std::type_index>) {
            if (element == wanted) return true;
        } else if constexpr (std::is_same_v<E, const std::type_info*> || std::is_same_v<E, std::type_info*>) {
            if (element != nullptr && std::type_index(*element) == wanted) return true;
        } else if constexpr (std::is_same_v<E, std::reference_wrapper<const std::type_info>>) {
            if (std::type_index(element.get()) == wanted) return true;
        } else if constexpr (std::is_pointer_v<E>) {
            if (element != nullptr && std::type_index(typeid(*element)) == wanted) return true;
        } else if constexpr (detail::PointerLike<E>) {
            if (element.get() != nullptr && std::type_index(typeid(*element.get())) == wanted) return true;
        } else {
            if (std::type_index(typeid(element)) == wanted) return true;
        }
    }
    return false;
}

}  // namespace Orvelle::Tools::Extensions
