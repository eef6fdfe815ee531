#pragma once
// `Ref<T>`: the weak handle every long-lived reference to an engine object goes through.
// It is trivially copyable, allocates nothing, and `Get()` answers nullptr once the object is
// destroyed (or while its destruction runs). Check it every time it is used; never keep the raw
// pointer beyond the current call.
//
// Null. A handle is null when it is empty or its object is destroyed (or being destroyed); the
// two are the same as far as any test of the handle goes: `IsNull()`, `!ref`, `ref == nullptr`,
// and `ref == Ref<T>()` all agree. Equality compares what two handles resolve to: two null
// handles are equal, a null and a live one are not, two live ones are when they name the same
// object. `Id()` still tells which slot a handle was made for, for bookkeeping that must tell two
// destroyed objects apart.
//
// Constness. `Ref<const T>` hands out `const T*` and is what a `const T*` makes; it never gives
// back a mutable pointer, and does not convert to a `Ref<T>`.

#include <cstddef>
#include <type_traits>

#include "platform/core/object.h"

namespace platform {

template <class T>
class Ref {
  public:
    // (T derives from Object; checked where Get() is instantiated.)
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->Id() : ObjectId{}) {}
    // From a handle to a derived type, keeping constness (never from const to mutable).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : id_(other.Id()) {}

    // The live object, or nullptr. A slot's generation changes when its object dies, so a live
    // object found under this id is the very object the handle was made from: a T.
    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    ObjectId Id() const { return id_; }
    // Equal when both are null, or both name the same live object (see the top of this file).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Object::Resolve(id_) == Object::Resolve(other.Id());
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }

    // A handle to the same object as another type, or an empty handle when it is not one. A
    // handle to const gives handles to const only.
    template <class U>
    Ref<U> As() const {
        static_assert(std::is_const_v<U> || !std::is_const_v<T>, "As<U> would drop const");
        return Ref<U>(dynamic_cast<U*>(Object::Resolve(id_)));
    }

  private:
    ObjectId id_;
};

// The system-wide test for a missing or destroyed object.
template <class T>
bool IsLive(const T* object) {
    return object != nullptr && object->IsLive();
}

}  // namespace platform
