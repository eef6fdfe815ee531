#pragma once
// Registering a type with the reflection registry: GW_REFLECT, GW_REFLECT_ACCESS and what they
// need. A .cpp that only registers its types includes this; code that reads the registry (the
// loader, copies, event lists) includes reflection.h.
//
// order and the methods that event lists may call. The JSON loader, event lists, template
// instantiation, component copying and the tables that name classes all read this one registry.
//
// Registering a type, in the type's .cpp, at global namespace scope:
//
//   GW_REFLECT(Orvelle::Gloamward::GhostsData, "Orvelle.Gloamward.GhostsData", platform::DataAsset)
//       .Field("data", &Orvelle::Gloamward::GhostsData::data)
//       .Method("Init", &Orvelle::Gloamward::GhostsData::Init);
//
//   GW_REFLECT(Orvelle::Gloamward::GhostsData::Ghost, "Orvelle.Gloamward.GhostsData.Ghost")  // a record
//       .Field("id", &Orvelle::Gloamward::GhostsData::Ghost::id);
//
// - The third argument is the registered base class (its fields come first, its methods are
//   inherited, and "all assets of class Base" finds this type). Leave it out for records and for
//   classes whose base is not reflected.
// - Private and protected members may be named when the class declares `GW_REFLECT_ACCESS;` in
//   its body.
// - Field types: bool; integers and enums (as int); float, double; std::string; Vector2, Vector3,
//   Quaternion; std::vector<T> and std::array<T, N> of any of these (not std::vector<bool>: use std::vector<char>);
//   registered records by value; Ref<T> to objects of the same file or to resources by path;
//   std::map<std::string, std::string>; EventList (event_list.h).
// - Methods: no argument, or one int (any integer or enum), float, bool, string, or object
//   (T* or Ref<T> with T an Object). Return values are ignored. A name may be registered once
//   without and once with an argument (`Vibration()`, `Vibration(float)`): a call picks the one
//   that matches whether it passes an argument.
// - `Object::TypeName()` of an object of a registered class returns the registered full name.
//
// Registration runs during static initialisation; after main() starts the registry is read-only.
// A registration in a static library is only linked in when its object file is: keep GW_REFLECT
// in the .cpp that defines the type's methods (or link the library whole).

//
// Values the engine cannot use are refused by checks declared with the registration, each naming
// the field it guards; the reader runs them once an instance's fields are read:
//
//   GW_REFLECT(platform::Camera, "Camera", platform::Component)
//       .Field("orthographicSize", &platform::Camera::orthographicSize)
//       .Check("orthographicSize", "a size above 0",
//              [](const platform::Camera& c) { return c.orthographicSize > 0; });

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/authoring/value_type.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {

class TypeInfo;
class EventList;

// The single argument of an event list call or of a reflected method.
enum class ArgKind : uint8_t { None, Int, Float, String, Bool, Object };

struct EventArg {
    ArgKind kind = ArgKind::None;
    int64_t intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string stringValue;
    Ref<Object> objectValue;
};

namespace detail {
// Registration internals, defined with the registry (reflection.cpp).
void NameType(TypeInfo& entry, std::string_view fullName);
void SetBase(TypeInfo& entry, TypeInfo& base, void* (*toBase)(void*));
void SetObjectHooks(TypeInfo& entry, std::unique_ptr<Object> (*create)(), bool (*isInstance)(const Object*),
                    void* (*fromObject)(Object*));
void AddField(TypeInfo& entry, std::string_view name, const ValueType& type,
              std::function<void*(void*)> address);
void AddMethod(TypeInfo& entry, std::string_view name, ArgKind param, bool (*acceptsObject)(const Object*),
               const TypeInfo* paramClass, std::function<void(void* self, const EventArg& arg)> invoke);
void AddCheck(TypeInfo& entry, std::string_view field, std::string_view expected,
              std::function<bool(const void* self)> holds);
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Registration.

namespace detail {
template <class A>
struct ArgTraits {
    using D = std::remove_cvref_t<A>;
    static constexpr ArgKind kKind = std::is_same_v<D, bool>                        ? ArgKind::Bool
                                     : (std::is_integral_v<D> || std::is_enum_v<D>) ? ArgKind::Int
                                     : std::is_floating_point_v<D>                  ? ArgKind::Float
                                     : (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
                                         ? ArgKind::String
                                     : (std::is_pointer_v<D> || IsRef<D>::value) ? ArgKind::Object
                                                                                 : ArgKind::None;
};
template <class T>
struct RefTarget {
    using type = void;
};
template <class T>
struct RefTarget<T*> {
    using type = std::remove_cv_t<T>;
};
template <class T>
struct RefTarget<Ref<T>> {
    using type = T;
};

template <class A>
std::remove_cvref_t<A> ConvertArg(const EventArg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        return arg.boolValue;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return static_cast<D>(arg.intValue);
    } else if constexpr (std::is_floating_point_v<D>) {
        return arg.kind == ArgKind::Int ? static_cast<D>(arg.intValue) : static_cast<D>(arg.floatValue);
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return D(arg.stringValue);
    } else if constexpr (std::is_pointer_v<D>) {
        return dynamic_cast<D>(static_cast<Object*>(arg.objectValue.Get()));
    } else {
        using T = typename RefTarget<D>::type;
        return D(dynamic_cast<T*>(arg.objectValue.Get()));
    }
}

template <class Fn>
struct MethodTraits;
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Class = C;
    using Args = std::tuple<A...>;
    static constexpr size_t kArity = sizeof...(A);
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const noexcept> : MethodTraits<R (C::*)(A...)> {};
}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& entry) : entry_(&entry) {}

    // A field, `member` being a data member of T or of one of its bases.
    template <class M, class D>
    TypeBuilder& Field(std::string_view name, M D::*member) {
        static_assert(std::is_base_of_v<D, T>,
                      "the field must belong to the registered type or a base of it");
        M T::*own = member;
        detail::AddField(*entry_, name, ValueTypeOf<M>(),
                         [own](void* self) -> void* { return &(static_cast<T*>(self)->*own); });
        return *this;
    }

    // A condition on the field `field` (declared by this registration) that every authored
    // instance must meet: `holds` receives the instance once its fields are read; when it answers
    // false the instance is refused with "<field>: expected <expected>, got <value>".
    template <class F>
    TypeBuilder& Check(std::string_view field, std::string_view expected, F holds) {
        static_assert(std::is_invocable_r_v<bool, F, const T&>,
                      "a check takes the instance and answers bool");
        detail::AddCheck(*entry_, field, expected,
                         [holds](const void* self) { return holds(*static_cast<const T*>(self)); });
        return *this;
    }

    // A method that event lists may call: no argument, or one int, float, bool, string or object.
    template <class Fn>
    TypeBuilder& Method(std::string_view name, Fn method) {
        using Traits = detail::MethodTraits<Fn>;
        static_assert(std::is_base_of_v<Object, T>, "methods belong to object types");
        static_assert(std::is_base_of_v<typename Traits::Class, T>,
                      "the method must belong to the type or a base");
        static_assert(Traits::kArity <= 1, "event list methods take no argument or one");
        if constexpr (Traits::kArity == 0) {
            detail::AddMethod(*entry_, name, ArgKind::None, nullptr, nullptr,
                              [method](void* self, const EventArg&) { (static_cast<T*>(self)->*method)(); });
        } else {
            using A = std::tuple_element_t<0, typename Traits::Args>;
            constexpr ArgKind kind = detail::ArgTraits<A>::kKind;
            static_assert(kind != ArgKind::None, "argument must be int, float, bool, string or an object");
            bool (*accepts)(const Object*) = nullptr;
            const TypeInfo* paramClass = nullptr;
            if constexpr (kind == ArgKind::Object) {
                using P = typename detail::RefTarget<std::remove_cvref_t<A>>::type;
                static_assert(std::is_base_of_v<Object, P>, "an object argument must be an Object");
                accepts = [](const Object* o) { return dynamic_cast<const P*>(o) != nullptr; };
                paramClass = &detail::EntryOf<P>();
            }
            detail::AddMethod(*entry_, name, kind, accepts, paramClass,
                              [method](void* self, const EventArg& arg) {
                                  if constexpr (kind == ArgKind::String) {
                                      // A copy: the call may change the list that holds `arg`.
                                      const std::string text = arg.stringValue;
                                      (static_cast<T*>(self)->*method)(text);
                                  } else {
                                      (static_cast<T*>(self)->*method)(detail::ConvertArg<A>(arg));
                                  }
                              });
        }
        return *this;
    }

    template <class Base>
    static TypeBuilder Start(std::string_view fullName) {
        TypeInfo& entry = detail::EntryOf<T>();
        detail::NameType(entry, fullName);
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "the base must be a base class of the type");
            static_assert(std::is_base_of_v<Object, T> == std::is_base_of_v<Object, Base>,
                          "objects derive from objects, records from records");
            detail::SetBase(entry, detail::EntryOf<Base>(),
                            [](void* self) -> void* { return static_cast<Base*>(static_cast<T*>(self)); });
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            std::unique_ptr<Object> (*create)() = nullptr;
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                create = []() -> std::unique_ptr<Object> { return std::unique_ptr<Object>(new T()); };
            }
            detail::SetObjectHooks(
                entry, create, [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; },
                [](Object* o) -> void* { return static_cast<T*>(o); });
        }
        return TypeBuilder(entry);
    }

  private:
    TypeInfo* entry_;
};

// Starts the registration of T under `fullName`, with `Base` (or void) as its reflected base.
template <class T, class Base = void>
TypeBuilder<T> ReflectType(std::string_view fullName) {
    return TypeBuilder<T>::template Start<Base>(fullName);
}

// The value a registration leaves behind (it only exists to run the registration).
struct TypeRegistered {
    template <class T>
    TypeRegistered(const TypeBuilder<T>&) {}
};

// Specialised by GW_REFLECT; classes befriend it with GW_REFLECT_ACCESS.
template <class T>
struct ReflectionOf;

}  // namespace platform

// Registers T (see the top of this file). Use at global namespace scope, once per type.
#define GW_REFLECT(T, fullName, ...)                                         \
    template <>                                                              \
    struct platform::ReflectionOf<T> {                                       \
        static const ::platform::TypeRegistered registered;                  \
    };                                                                       \
    const ::platform::TypeRegistered platform::ReflectionOf<T>::registered = \
        ::platform::ReflectType<T __VA_OPT__(, ) __VA_ARGS__>(fullName)

// Lets the registration of the enclosing class name its private and protected members.
#define GW_REFLECT_ACCESS \
    template <class>      \
    friend struct ::platform::ReflectionOf
