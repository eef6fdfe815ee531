#pragma once
// How the authoring format sees a C++ field type: its kind, and how to read and write a value of
// it at an address. One `ValueType` per C++ type, made by ValueTypeOf<M>() (see reflect.h for the
// field types a registration may name).

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/quaternion.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"

namespace platform {

class TypeInfo;
class EventList;

namespace detail {
// The registry's entry of a C++ type, registered or not (defined in reflection.cpp).
TypeInfo& EntryOf(std::type_index type, const char* cppName);
template <class T>
TypeInfo& EntryOf() {
    return EntryOf(typeid(T), typeid(T).name());
}
}  // namespace detail

// What a field holds, as the authoring format sees it.
enum class ValueKind : uint8_t {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Quaternion,
    List,
    Record,
    Ref,
    StringMap,
    EventList,
};

// A type-erased description of one C++ value type: what kind it is and how to read and write a
// value of it at an address. One instance per C++ type (see ValueTypeOf).
struct ValueType {
    ValueKind kind = ValueKind::Int;
    const ValueType* element = nullptr;  // List: the element type
    const TypeInfo* type = nullptr;      // Record: the record; Ref: the referenced class (maybe unregistered)
    int64_t minInt = 0;                  // Int, Enum: the range the C++ type holds
    int64_t maxInt = 0;

    void (*assign)(void* dst, const void* src) = nullptr;  // every kind: plain copy
    // Bool, Int, Enum
    int64_t (*getInt)(const void* value) = nullptr;
    void (*setInt)(void* value, int64_t v) = nullptr;
    // Float
    double (*getFloat)(const void* value) = nullptr;
    void (*setFloat)(void* value, double v) = nullptr;
    double maxFloat = 0;  // Float: the largest magnitude the C++ type holds
    // Vector2 (x, y), Vector3 (x, y, z), Quaternion (x, y, z, w)
    void (*getFloats)(const void* value, float out[4]) = nullptr;
    void (*setFloats)(void* value, const float in[4]) = nullptr;
    // List (a std::vector, or a std::array when fixedCount is set: exactly that many elements)
    size_t fixedCount = 0;
    size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, size_t count) = nullptr;
    void* (*at)(void* list, size_t index) = nullptr;
    // Ref: the object named (live or not, as an id), and setting it. `accepts` says whether an
    // object is of the referenced class.
    ObjectId (*getRef)(const void* ref) = nullptr;
    void (*setRef)(void* ref, Object* object) = nullptr;
    bool (*accepts)(const Object* object) = nullptr;
    // String: the value is a std::string; StringMap: a std::map<std::string, std::string>;
    // EventList: an EventList. Those are reached by casting the address.
};

template <class M, class Enable = void>
struct ValueTraits;

template <class M>
const ValueType& ValueTypeOf() {
    static const ValueType type = ValueTraits<M>::Make();
    return type;
}

namespace detail {
template <class M>
void Assign(void* dst, const void* src) {
    *static_cast<M*>(dst) = *static_cast<const M*>(src);
}
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class E, size_t N>
struct IsVector<std::array<E, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
inline constexpr bool kIsPlainRecord =
    std::is_class_v<T> && !IsVector<T>::value && !IsRef<T>::value && !std::is_same_v<T, std::string> &&
    !std::is_same_v<T, Vector2> && !std::is_same_v<T, Vector3> && !std::is_same_v<T, Quaternion> &&
    !std::is_same_v<T, std::map<std::string, std::string>> && !std::is_same_v<T, EventList>;
}  // namespace detail

template <>
struct ValueTraits<bool> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Bool;
        t.assign = &detail::Assign<bool>;
        t.minInt = 0;
        t.maxInt = 1;
        t.getInt = [](const void* v) -> int64_t { return *static_cast<const bool*>(v) ? 1 : 0; };
        t.setInt = [](void* v, int64_t i) { *static_cast<bool*>(v) = i != 0; };
        return t;
    }
};

template <class M>
struct ValueTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Int;
        t.assign = &detail::Assign<M>;
        t.minInt = static_cast<int64_t>(std::numeric_limits<M>::min());
        t.maxInt = std::numeric_limits<M>::max() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(std::numeric_limits<M>::max());
        t.getInt = [](const void* v) -> int64_t { return static_cast<int64_t>(*static_cast<const M*>(v)); };
        t.setInt = [](void* v, int64_t i) { *static_cast<M*>(v) = static_cast<M>(i); };
        return t;
    }
};

template <class M>
struct ValueTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
    static ValueType Make() {
        using U = std::underlying_type_t<M>;
        ValueType t = ValueTraits<U>::Make();
        t.kind = ValueKind::Enum;
        t.assign = &detail::Assign<M>;
        t.getInt = [](const void* v) -> int64_t { return static_cast<int64_t>(*static_cast<const M*>(v)); };
        t.setInt = [](void* v, int64_t i) { *static_cast<M*>(v) = static_cast<M>(static_cast<U>(i)); };
        return t;
    }
};

template <class M>
struct ValueTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Float;
        t.assign = &detail::Assign<M>;
        t.maxFloat = static_cast<double>(std::numeric_limits<M>::max());
        t.getFloat = [](const void* v) -> double { return static_cast<double>(*static_cast<const M*>(v)); };
        t.setFloat = [](void* v, double d) { *static_cast<M*>(v) = static_cast<M>(d); };
        return t;
    }
};

template <>
struct ValueTraits<std::string> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::String;
        t.assign = &detail::Assign<std::string>;
        return t;
    }
};

template <>
struct ValueTraits<std::map<std::string, std::string>> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::StringMap;
        t.assign = &detail::Assign<std::map<std::string, std::string>>;
        return t;
    }
};

template <>
struct ValueTraits<Vector2> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Vector2;
        t.assign = &detail::Assign<Vector2>;
        t.getFloats = [](const void* v, float out[4]) {
            const auto& p = *static_cast<const Vector2*>(v);
            out[0] = p.x;
            out[1] = p.y;
        };
        t.setFloats = [](void* v, const float in[4]) { *static_cast<Vector2*>(v) = Vector2{in[0], in[1]}; };
        return t;
    }
};

template <>
struct ValueTraits<Vector3> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Vector3;
        t.assign = &detail::Assign<Vector3>;
        t.getFloats = [](const void* v, float out[4]) {
            const auto& p = *static_cast<const Vector3*>(v);
            out[0] = p.x;
            out[1] = p.y;
            out[2] = p.z;
        };
        t.setFloats = [](void* v, const float in[4]) {
            *static_cast<Vector3*>(v) = Vector3{in[0], in[1], in[2]};
        };
        return t;
    }
};

template <>
struct ValueTraits<Quaternion> {
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Quaternion;
        t.assign = &detail::Assign<Quaternion>;
        t.getFloats = [](const void* v, float out[4]) {
            const auto& q = *static_cast<const Quaternion*>(v);
            out[0] = q.x;
            out[1] = q.y;
            out[2] = q.z;
            out[3] = q.w;
        };
        t.setFloats = [](void* v, const float in[4]) {
            *static_cast<Quaternion*>(v) = Quaternion{in[0], in[1], in[2], in[3]};
        };
        return t;
    }
};

template <class E, size_t N>
struct ValueTraits<std::array<E, N>> {
    static_assert(N > 0, "an empty array holds nothing to author");
    static ValueType Make() {
        using V = std::array<E, N>;
        ValueType t;
        t.kind = ValueKind::List;
        t.fixedCount = N;
        t.element = &ValueTypeOf<E>();
        t.assign = &detail::Assign<V>;
        t.size = [](const void*) { return N; };
        t.resize = [](void*, size_t) {};  // fixed: the reader refuses another count
        t.at = [](void* v, size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
        return t;
    }
};

template <class E, class A>
struct ValueTraits<std::vector<E, A>> {
    static_assert(!std::is_same_v<E, bool>,
                  "std::vector<bool> has no addressable elements; use std::vector<char>");
    static ValueType Make() {
        using V = std::vector<E, A>;
        ValueType t;
        t.kind = ValueKind::List;
        t.element = &ValueTypeOf<E>();
        t.assign = &detail::Assign<V>;
        t.size = [](const void* v) { return static_cast<const V*>(v)->size(); };
        t.resize = [](void* v, size_t n) { static_cast<V*>(v)->resize(n); };
        t.at = [](void* v, size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
        return t;
    }
};

template <class T>
struct ValueTraits<Ref<T>> {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> fields need T derived from platform::Object");
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Ref;
        t.type = &detail::EntryOf<T>();
        t.assign = &detail::Assign<Ref<T>>;
        t.getRef = [](const void* v) { return static_cast<const Ref<T>*>(v)->Id(); };
        t.setRef = [](void* v, Object* o) { *static_cast<Ref<T>*>(v) = Ref<T>(dynamic_cast<T*>(o)); };
        t.accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        return t;
    }
};

// Any other class type is a record: it must be registered with GW_REFLECT (checked when a file
// is read), default-constructible and copy-assignable.
template <class M>
struct ValueTraits<M, std::enable_if_t<detail::kIsPlainRecord<M>>> {
    static_assert(!std::is_base_of_v<Object, M>, "objects are held by Ref<T>, not by value");
    static_assert(std::is_default_constructible_v<M> && std::is_copy_assignable_v<M>,
                  "a record field needs a default-constructible, copy-assignable type");
    static ValueType Make() {
        ValueType t;
        t.kind = ValueKind::Record;
        t.type = &detail::EntryOf<M>();
        t.assign = &detail::Assign<M>;
        return t;
    }
};

}  // namespace platform
