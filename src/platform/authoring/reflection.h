#pragma once
// The reflection registry: one entry per authored type (components, data assets, plain records),
// with its full class name ("Orvelle.Gloamward.ObjectGhost"), a factory, its fields in declaration
// order and the methods that event lists may call. The JSON loader, event lists, template
// instantiation, component copying and the tables that name classes all read this one registry.
//
// Registering a type (GW_REFLECT, its fields, methods and checks) is described in reflect.h,
// which a .cpp that only registers includes instead of this header.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/authoring/reflect.h"
#include "platform/core/object.h"

namespace platform {

class TypeInfo;
class EventList;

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

    // A condition an authored instance must meet, declared with TypeBuilder::Check.
    struct FieldCheck {
        std::string field;                            // the field it guards, declared by this class
        std::string expected;                         // "a size above 0"
        std::function<bool(const void* self)> holds;  // `self` seen as this class
    };
    const std::deque<FieldCheck>& DeclaredChecks() const { return checks_; }
    // Calls `failed` for every check of this class and its bases that `object` (an instance of
    // this class) does not meet, the bases' first.
    void ForEachFailedCheck(const Object& object, const std::function<void(const FieldCheck&)>& failed) const;
    // The same for a record whose exact registered type is this one.
    void ForEachFailedCheckInRecord(const void* record,
                                    const std::function<void(const FieldCheck&)>& failed) const;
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
    friend class TypeRegistry;
    friend void detail::SetBase(TypeInfo&, TypeInfo&, void* (*)(void*));
    friend void detail::SetObjectHooks(TypeInfo&, std::unique_ptr<Object> (*)(), bool (*)(const Object*),
                                       void* (*)(Object*));
    friend void detail::AddField(TypeInfo&, std::string_view, const ValueType&, std::function<void*(void*)>);
    friend void detail::AddMethod(TypeInfo&, std::string_view, ArgKind, bool (*)(const Object*),
                                  const TypeInfo*, std::function<void(void*, const EventArg&)>);
    friend void detail::AddCheck(TypeInfo&, std::string_view, std::string_view,
                                 std::function<bool(const void*)>);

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
    std::deque<FieldCheck> checks_;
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

    // Registration internals (reflect.h's detail functions use them).
    static TypeInfo& Entry(std::type_index type, const char* cppName);
    static void Name(TypeInfo& entry, std::string_view fullName);
};

}  // namespace platform
