#pragma once
// `Ref<T>`: the weak handle every long-lived reference to an engine object goes through.
// It is trivially copyable, allocates nothing, and `Get()` answers nullptr once the object is
// destroyed (or while its destruction runs). Check it every time it is used; never keep the raw
// pointer beyond the current call.

#include <type_traits>

#include "platform/core/object.h"

namespace platform {

template <class T>
class Ref {
  public:
    // (T derives from Object; checked where Get() is instantiated.)
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(const T* object) : id_(object ? object->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.Id()) {}

    // The live object, or nullptr. A slot's generation changes when its object dies, so a live
    // object found under this id is the very object the handle was made from: a T.
    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    ObjectId Id() const { return id_; }
    // Two handles are equal when they name the same slot and generation.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return id_ == other.Id();
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }

    // A handle to the same object as another type, or an empty handle when it is not one.
    template <class U>
    Ref<U> As() const {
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
