/*
 * Keeps the table of reflected types and answers questions about it: lookup by C++ type, by live
 * object or by full name, then walks from a class up its base chain to find fields, methods and
 * checks. Registrations fill the table through the `detail` functions during static
 * initialisation, in whatever order the files' initialisers run, so an entry can exist, unnamed,
 * before its own registration has run. Later, readers take an entry, turn an object pointer into
 * one of the declaring class, and read a field or call a method through the stored function.
 */
#include "platform/authoring/reflection.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/authoring/data_asset.h"
#include "platform/authoring/event_list.h"
#include "platform/authoring/object_template.h"
#include "platform/core/class_name.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

// `byType` owns the entries through pointers, so the addresses held in `byName`, in `base_` and by
// callers survive a rehash. An entry's name must stay unchanged once it is a key in `byName`.
struct Registry {
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    std::unordered_map<std::string_view, TypeInfo*> byName;  // keys point into TypeInfo names
};

// A function-local static is built on first use, so a registration in another file's static
// initialiser can't reach the maps before they exist.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

// Asking for an unknown type creates its entry. That lets a derived class point at its base, or a
// method at its argument class, before that class registers; its registration then fills in the
// same entry.
TypeInfo& TypeRegistry::Entry(std::type_index type, const char* cppName) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    if (it != r.byType.end()) return *it->second;
    auto entry = std::make_unique<TypeInfo>(type, cppName);
    TypeInfo& ref = *entry;
    r.byType.emplace(type, std::move(entry));
    return ref;
}

// The first registration wins: on a second name for one type, or one name for two types, an error
// is logged and both the entry's name and the maps stay as they were.
void TypeRegistry::Name(TypeInfo& entry, std::string_view fullName) {
    Registry& r = TheRegistry();
    assert(!fullName.empty() && "a registered type needs a name");
    if (entry.IsRegistered()) {
        log::Error("type " + entry.name_ + " is registered twice");
        return;
    }
    if (r.byName.count(fullName) != 0) {
        log::Error("two types are registered as " + std::string(fullName));
        return;
    }
    entry.name_ = std::string(fullName);
    // The key must view the entry's own string, assigned just above, because the caller's
    // `fullName` need not outlive this call.
    r.byName.emplace(std::string_view(entry.name_), &entry);
    RegisterClassName(entry.cppType_, fullName);
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(fullName);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(std::type_index type) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    // An entry that was only mentioned by another registration counts as unknown here.
    if (it == r.byType.end() || !it->second->IsRegistered()) return nullptr;
    return it->second.get();
}

const TypeInfo* TypeRegistry::Of(const Object& object) {
    // Asked often (TypeName, event lists, copies): remembered per type_info, whose address is
    // unique per type in one program, so a repeated question costs one pointer hash.
    static std::unordered_map<const std::type_info*, const TypeInfo*> known;
    const std::type_info& type = typeid(object);
    if (const auto it = known.find(&type); it != known.end() && it->second != nullptr) return it->second;
    const TypeInfo* found = Of(std::type_index(type));
    // A miss is not remembered, so a type asked about before its registration ran can still be
    // found later.
    if (found != nullptr) known[&type] = found;
    return found;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, entry] : TheRegistry().byName)
        out.push_back(entry);
    // Hash map order is unspecified; sorting by name gives callers a repeatable list.
    std::sort(out.begin(), out.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->Name() < b->Name(); });
    return out;
}

namespace detail {

TypeInfo& EntryOf(std::type_index type, const char* cppName) { return TypeRegistry::Entry(type, cppName); }

void NameType(TypeInfo& entry, std::string_view fullName) { TypeRegistry::Name(entry, fullName); }

// Only the address of `base` is kept, so it may still be unnamed. `toBase` is needed because a
// base part can sit at a different address than the whole object.
void SetBase(TypeInfo& entry, TypeInfo& base, void* (*toBase)(void*)) {
    entry.base_ = &base;
    entry.toBase_ = toBase;
}

// Runs for object types only, which leaves `isObject_` unset for records. `create` is null when
// the class is abstract or has no default constructor.
void SetObjectHooks(TypeInfo& entry, std::unique_ptr<Object> (*create)(), bool (*isInstance)(const Object*),
                    void* (*fromObject)(Object*)) {
    entry.isObject_ = true;
    entry.create_ = create;
    entry.isInstance_ = isInstance;
    entry.fromObject_ = fromObject;
}

void AddField(TypeInfo& entry, std::string_view name, const ValueType& type,
              std::function<void*(void*)> address) {
    entry.fields_.emplace_back(std::string(name), type, entry, std::move(address));
}

void AddMethod(TypeInfo& entry, std::string_view name, ArgKind param, bool (*acceptsObject)(const Object*),
               const TypeInfo* paramClass, std::function<void(void* self, const EventArg& arg)> invoke) {
    entry.methods_.emplace_back(std::string(name), param, acceptsObject, paramClass, entry,
                                std::move(invoke));
}

void AddCheck(TypeInfo& entry, std::string_view field, std::string_view expected,
              std::function<bool(const void* self)> holds) {
    // Only the registration's own fields: a base's fields may not be registered yet (another
    // file's static initialiser), and a check on them belongs with the base anyway.
    const bool declared = std::any_of(entry.fields_.begin(), entry.fields_.end(),
                                      [&](const FieldInfo& f) { return f.Name() == field; });
    // `Check` must therefore follow the `Field` it names in the registration chain.
    assert(declared && "a check names a field its registration declares");
    (void)declared;
    entry.checks_.push_back({std::string(field), std::string(expected), std::move(holds)});
}

}  // namespace detail

// Follows the registered bases, not C++ inheritance: a class registered without its base is not
// recognised as one of that base. A type counts as being itself.
bool TypeInfo::Is(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        if (t == &other) return true;
    }
    return false;
}

bool TypeInfo::IsComponent() const { return Is(TypeRegistry::Of<Component>()); }

bool TypeInfo::IsDataAsset() const { return Is(TypeRegistry::Of<DataAsset>()); }

std::vector<const FieldInfo*> TypeInfo::Fields() const {
    std::vector<const FieldInfo*> out;
    ForEachField([&](const FieldInfo& f) { out.push_back(&f); });
    return out;
}

// Searches the nearest class first, so a derived field hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        for (const FieldInfo& f : t->fields_) {
            if (f.Name() == name) return &f;
        }
    }
    return nullptr;
}

// Base checks report first, and all failures are reported rather than just the first. The same
// `Object` goes up to the base, since each level with checks makes its own cast from it.
void TypeInfo::ForEachFailedCheck(const Object& object,
                                  const std::function<void(const FieldCheck&)>& failed) const {
    if (base_ != nullptr && base_->isObject_) base_->ForEachFailedCheck(object, failed);
    if (checks_.empty()) return;
    const void* self = fromObject_(const_cast<Object*>(&object));
    for (const FieldCheck& check : checks_) {
        if (!check.holds(self)) failed(check);
    }
}

void TypeInfo::ForEachFailedCheckInRecord(const void* record,
                                          const std::function<void(const FieldCheck&)>& failed) const {
    // Records have no common root to cast from, so the pointer is moved one base at a time on the
    // way up.
    if (base_ != nullptr) base_->ForEachFailedCheckInRecord(toBase_(const_cast<void*>(record)), failed);
    for (const FieldCheck& check : checks_) {
        if (!check.holds(record)) failed(check);
    }
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        for (const MethodInfo& m : t->methods_) {
            if (m.Name() == name) return &m;
        }
    }
    return nullptr;
}

// An exact match anywhere in the chain beats a nearer method of the same name: with `Vibration()`
// in the derived class and `Vibration(float)` in the base, a call with an argument gets the
// base's. If none matches, the name alone decides, so callers still need `AcceptsArg`.
const MethodInfo* TypeInfo::FindMethod(std::string_view name, bool withArgument) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base_) {
        for (const MethodInfo& m : t->methods_) {
            if (m.Name() == name && (m.Param() != ArgKind::None) == withArgument) return &m;
        }
    }
    return FindMethod(name);
}

void* FieldInfo::AddressIn(Object& object) const {
    assert(declaring_->IsInstance(&object));
    // `address_` expects a pointer to the declaring class, which may be a base of the object's
    // actual class.
    return address_(declaring_->CastFromObject(&object));
}

const void* FieldInfo::AddressIn(const Object& object) const {
    return AddressIn(const_cast<Object&>(object));
}

// For a field declared two bases above `recordType`, the loop casts twice before `address_` sees
// the pointer.
void* FieldInfo::AddressInRecord(void* record, const TypeInfo& recordType) const {
    const TypeInfo* t = &recordType;
    while (t != declaring_) {
        assert(t->Base() != nullptr && "the record is not of the field's declaring type");
        record = t->CastToBase(record);
        t = t->Base();
    }
    return address_(record);
}

void FieldInfo::Copy(const Object& from, Object& to) const { type_->assign(AddressIn(to), AddressIn(from)); }

// A method without a parameter accepts any argument and ignores it. An int suits a float parameter
// (3 arrives as 3.0), but a float does not suit an int. For objects only the kind is compared, not
// the class.
bool MethodInfo::AcceptsArg(const EventArg& arg) const {
    switch (param_) {
        case ArgKind::None:
            return true;
        case ArgKind::Float:
            return arg.kind == ArgKind::Float || arg.kind == ArgKind::Int;
        case ArgKind::Object:
            return arg.kind == ArgKind::Object;
        default:
            return arg.kind == param_;
    }
}

// The argument is not checked here, so ask `AcceptsArg` first: an int method handed a string
// argument would read `intValue`, which is 0 unless set.
void MethodInfo::Invoke(Object& target, const EventArg& arg) const {
    assert(declaring_->IsInstance(&target));
    invoke_(declaring_->CastFromObject(&target), arg);
}

std::string DescribeArgKind(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::String:
            return "a string";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Object:
            return "an object";
    }
    return "an argument";
}

std::string DescribeValueType(const ValueType& type) {
    switch (type.kind) {
        case ValueKind::Bool:
            return "a bool";
        case ValueKind::Int:
            return "an int";
        case ValueKind::Float:
            return "a number";
        case ValueKind::String:
            return "a string";
        case ValueKind::Enum:
            return "an enum value (int)";
        case ValueKind::Vector2:
            return "a Vector2 [x, y]";
        case ValueKind::Vector3:
            return "a Vector3 [x, y, z]";
        case ValueKind::Quaternion:
            return "a Quaternion [x, y, z, w]";
        case ValueKind::List:
            // A `fixedCount` of 0 means the text states no length. The element is described by the
            // same function, so lists of lists work too.
            if (type.fixedCount != 0)
                return "a list of exactly " + std::to_string(type.fixedCount) + " " +
                       DescribeValueType(*type.element).substr(2);
            return "a list of " + DescribeValueType(*type.element).substr(2);
        case ValueKind::Record:
            return "a record " + type.type->DisplayName() + " (an object of fields)";
        case ValueKind::Ref:
            return "a reference to " + type.type->DisplayName() + " (local id, resource path or null)";
        case ValueKind::StringMap:
            return "a map of strings";
        case ValueKind::EventList:
            return "an event list [{\"target\": id, \"method\": name, \"arg\": value}]";
    }
    return "a value";
}

}  // namespace platform

// The engine's own classes, so that references, event lists and class queries can name them.
GW_REFLECT(platform::Object, "Object");
GW_REFLECT(platform::SceneObject, "SceneObject", platform::Object)
    .Method("SetActive", &platform::SceneObject::SetActive);
// Method lookup climbs the base chain, so event lists can call this on any class registered with
// `Component` among its bases.
GW_REFLECT(platform::Component, "Component", platform::Object)
    .Method("SetEnabled", &platform::Component::SetEnabled);
GW_REFLECT(platform::Transform, "Transform", platform::Component);
GW_REFLECT(platform::DataAsset, "DataAsset", platform::Object);
// Has no default constructor, so its `create` hook stays null and the registry can't make one.
GW_REFLECT(platform::ObjectTemplate, "ObjectTemplate", platform::Object);
