#pragma once
// The reflection registry: one entry per authored type (components, data assets, plain records),
// with its full class name ("Orvelle.Gloamward.ObjectGhost"), a factory, its fields in declaration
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

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/quaternion.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"

namespace platform {

class TypeInfo;
class EventList;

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

// "a string", "an int", "a list of float", "a reference to Orvelle.Gloamward.ObjectGhost" ...
std::string DescribeValueType(const ValueType& type);

// One reflected field: its name, its value type, and where it sits in an instance.
class FieldInfo {
  public:
    FieldInfo(std::string name, const ValueType& type, const TypeInfo& declaringType,
              std::function<void*(void*)> address)
        : name_(std::move(name)), type_(&type), declaring_(&declaringType), address_(std::move(address)) {}

    const std::string& Name() const { return name_; }
    const ValueType& Type() const { return *type_; }
    // The class that declared the field (a base of the object's class, or that class itself).
    const TypeInfo& DeclaringType() const { return *declaring_; }

    // The field's storage in `object`, which must be an instance of the declaring class (or of a
    // class derived from it).
    void* AddressIn(Object& object) const;
    const void* AddressIn(const Object& object) const;
    // The field's storage in a record whose exact registered type is `recordType` (the declaring
    // record or one derived from it).
    void* AddressInRecord(void* record, const TypeInfo& recordType) const;
    // The field's storage in an instance already seen as the declaring class.
    void* AddressInDeclared(void* self) const { return address_(self); }

    // Copies this field's value from `from` to `to` (both instances of the declaring class).
    // References are copied as they are (they name the same objects).
    void Copy(const Object& from, Object& to) const;

  private:
    std::string name_;
    const ValueType* type_;
    const TypeInfo* declaring_;
    std::function<void*(void*)> address_;
};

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

// "no argument", "an int", "an object (Orvelle.Gloamward.ObjectGhost)" ...
std::string DescribeArgKind(ArgKind kind);

// A method that event lists may call.
class MethodInfo {
  public:
    using Invoker = std::function<void(void* self, const EventArg& arg)>;
    MethodInfo(std::string name, ArgKind param, bool (*acceptsObject)(const Object*),
               const TypeInfo* paramClass, const TypeInfo& declaringType, Invoker invoke)
        : name_(std::move(name)),
          param_(param),
          acceptsObject_(acceptsObject),
          paramClass_(paramClass),
          declaring_(&declaringType),
          invoke_(std::move(invoke)) {}

    const std::string& Name() const { return name_; }
    ArgKind Param() const { return param_; }
    // For an object parameter: the class it takes (maybe unregistered), and whether `object` is one.
    const TypeInfo* ParamClass() const { return paramClass_; }
    bool AcceptsObject(const Object* object) const { return acceptsObject_ && acceptsObject_(object); }
    const TypeInfo& DeclaringType() const { return *declaring_; }

    // Whether `arg` can be passed: the same kind, or an int for a float parameter. Any argument
    // is ignored by a method without parameter.
    bool AcceptsArg(const EventArg& arg) const;
    // Calls the method on `target` (an instance of the declaring class). An int argument is
    // converted for a float parameter; an object argument that is missing or of another class
    // is passed as nullptr.
    void Invoke(Object& target, const EventArg& arg) const;

  private:
    std::string name_;
    ArgKind param_;
    bool (*acceptsObject_)(const Object*);
    const TypeInfo* paramClass_;
    const TypeInfo* declaring_;
    Invoker invoke_;
};

// A registry entry. Entries exist for every C++ type that a registration names (as its own type,
// a base, a field's record or a reference's class); only registered ones have a name.
class TypeInfo {
  public:
    TypeInfo(std::type_index cppType, const char* cppName) : cppType_(cppType), cppName_(cppName) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // The full class name; empty when the type was never registered.
    const std::string& Name() const { return name_; }
    bool IsRegistered() const { return !name_.empty(); }
    // The C++ name, for messages about unregistered types.
    const char* CppName() const { return cppName_; }
    std::type_index CppType() const { return cppType_; }
    // A display name: the registered name, or the C++ name.
    std::string DisplayName() const { return IsRegistered() ? name_ : std::string(cppName_); }

    // Objects (components, data assets, ...) versus plain records held by value.
    bool IsObjectType() const { return isObject_; }
    bool IsRecord() const { return IsRegistered() && !isObject_; }
    bool IsComponent() const;
    bool IsDataAsset() const;

    // The reflected base class, or nullptr.
    const TypeInfo* Base() const { return base_; }
    // True when this is `other` or derives from it (through reflected bases).
    bool Is(const TypeInfo& other) const;

    // Whether `object` is an instance of this class (or of a class derived from it); a C++ test,
    // so it holds for unregistered subclasses too.
    bool IsInstance(const Object* object) const { return isInstance_ && object && isInstance_(object); }

    // A new default-constructed instance; nullptr for abstract types and records.
    bool CanCreate() const { return create_ != nullptr; }
    std::unique_ptr<Object> Create() const { return create_ ? create_() : nullptr; }

    // Fields declared by this class, in declaration order.
    const std::deque<FieldInfo>& DeclaredFields() const { return fields_; }
    // Every field, the base classes' first, each class's in declaration order.
    std::vector<const FieldInfo*> Fields() const;
    template <class F>
    void ForEachField(F&& visit) const {
        if (base_ != nullptr) base_->ForEachField(visit);
        for (const FieldInfo& f : fields_)
            visit(f);
    }
    // Searches this class, then its bases.
    const FieldInfo* FindField(std::string_view name) const;

    const std::deque<MethodInfo>& DeclaredMethods() const { return methods_; }
    // Searches this class, then its bases.
    const MethodInfo* FindMethod(std::string_view name) const;
    // The overload an event-list call takes: of the methods of that name, the first that takes an
    // argument when the call has one, or none when it has none; else the first of that name.
    const MethodInfo* FindMethod(std::string_view name, bool withArgument) const;

    // `object` (an instance of this class) seen as this class, for FieldInfo::AddressInDeclared.
    void* CastFromObject(Object* object) const { return fromObject_(object); }
    // `self` (an instance of this exact class) seen as its base class.
    void* CastToBase(void* self) const { return toBase_(self); }

  private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;

    std::type_index cppType_;
    const char* cppName_;
    std::string name_;
    const TypeInfo* base_ = nullptr;
    bool isObject_ = false;
    std::unique_ptr<Object> (*create_)() = nullptr;
    bool (*isInstance_)(const Object*) = nullptr;
    void* (*fromObject_)(Object*) = nullptr;
    void* (*toBase_)(void*) = nullptr;
    std::deque<FieldInfo> fields_;
    std::deque<MethodInfo> methods_;
};

class TypeRegistry {
  public:
    // The registered type of that full name, or nullptr.
    static const TypeInfo* Find(std::string_view fullName);
    // The entry of a C++ type (registered or not; see TypeInfo::IsRegistered).
    template <class T>
    static const TypeInfo& Of() {
        return Entry(typeid(T), typeid(T).name());
    }
    // The registered entry of the object's dynamic type, or nullptr.
    static const TypeInfo* Of(const Object& object);
    static const TypeInfo* Of(std::type_index type);
    // Every registered type, sorted by name.
    static std::vector<const TypeInfo*> All();

    // Registration internals (used by TypeBuilder).
    static TypeInfo& Entry(std::type_index type, const char* cppName);
    static void Name(TypeInfo& entry, std::string_view fullName);
};

// ---------------------------------------------------------------------------------------------
// Value types of C++ field types.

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
        t.type = &TypeRegistry::Of<T>();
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
        t.type = &TypeRegistry::Of<M>();
        t.assign = &detail::Assign<M>;
        return t;
    }
};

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
        entry_->fields_.emplace_back(std::string(name), ValueTypeOf<M>(), *entry_,
                                     [own](void* self) -> void* { return &(static_cast<T*>(self)->*own); });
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
            entry_->methods_.emplace_back(
                std::string(name), ArgKind::None, nullptr, nullptr, *entry_,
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
                paramClass = &TypeRegistry::Of<P>();
            }
            entry_->methods_.emplace_back(
                std::string(name), kind, accepts, paramClass, *entry_,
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
        TypeInfo& entry = TypeRegistry::Entry(typeid(T), typeid(T).name());
        TypeRegistry::Name(entry, fullName);
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "the base must be a base class of the type");
            static_assert(std::is_base_of_v<Object, T> == std::is_base_of_v<Object, Base>,
                          "objects derive from objects, records from records");
            entry.base_ = &TypeRegistry::Entry(typeid(Base), typeid(Base).name());
            entry.toBase_ = [](void* self) -> void* { return static_cast<Base*>(static_cast<T*>(self)); };
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            entry.isObject_ = true;
            entry.isInstance_ = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
            entry.fromObject_ = [](Object* o) -> void* { return static_cast<T*>(o); };
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                entry.create_ = []() -> std::unique_ptr<Object> { return std::unique_ptr<Object>(new T()); };
            }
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
