/*
 * Writes reflected values as JSON by switching on the kind of each value. Lists and records
 * recurse until plain values remain, so nesting in the types becomes nesting in the output.
 * References are never followed: the target goes to the caller's namer, and whatever JSON that
 * gives is stored. WriteFields starts from a whole object and WriteRecord from a bare record
 * address, but both meet in WriteValue.
 */
#include "platform/authoring/authored_writer.h"

#include <map>

#include "platform/authoring/event_list.h"

namespace platform {
namespace {

using json = nlohmann::json;

// The const_cast is there because AddressInRecord takes a mutable pointer; the record is only read
// through it.
json WriteRecord(const TypeInfo& type, const void* record, const ReferenceNamer& name) {
    json out = json::object();
    type.ForEachField([&](const FieldInfo& f) {
        out[f.Name()] = WriteValue(f.Type(), f.AddressInRecord(const_cast<void*>(record), type), name);
    });
    return out;
}

json WriteArg(const EventArg& arg, const ReferenceNamer& name) {
    switch (arg.kind) {
        case ArgKind::Int:
            return arg.intValue;
        case ArgKind::Float:
            // Widening to double is exact, so the float nearest 0.1 is written as
            // 0.10000000149011612.
            return static_cast<double>(arg.floatValue);
        case ArgKind::String:
            return arg.stringValue;
        case ArgKind::Bool:
            return arg.boolValue;
        case ArgKind::Object:
            return name(arg.objectValue.Get());
        // WriteValue leaves the key out for this kind, so the null below never reaches an event
        // list's output.
        case ArgKind::None:
            break;
    }
    return nullptr;
}

}  // namespace

json WriteValue(const ValueType& type, const void* value, const ReferenceNamer& name) {
    switch (type.kind) {
        case ValueKind::Bool:
            return type.getInt(value) != 0;
        case ValueKind::Int:
        case ValueKind::Enum:
            return type.getInt(value);
        case ValueKind::Float:
            return type.getFloat(value);
        case ValueKind::String:
            return *static_cast<const std::string*>(value);
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        case ValueKind::Quaternion: {
            const size_t n = type.kind == ValueKind::Vector2 ? 2 : type.kind == ValueKind::Vector3 ? 3 : 4;
            // Sized for the largest kind, a quaternion; only the first n entries are written out.
            float f[4] = {0, 0, 0, 0};
            type.getFloats(value, f);
            json out = json::array();
            for (size_t i = 0; i < n; ++i)
                out.push_back(static_cast<double>(f[i]));
            return out;
        }
        case ValueKind::List: {
            json out = json::array();
            const size_t n = type.size(value);
            for (size_t i = 0; i < n; ++i) {
                out.push_back(WriteValue(*type.element, type.at(const_cast<void*>(value), i), name));
            }
            return out;
        }
        case ValueKind::Record:
            return WriteRecord(*type.type, value, name);
        case ValueKind::Ref:
            // The stored id is looked up first, so the namer must accept a null target.
            return name(Object::Resolve(type.getRef(value)));
        case ValueKind::StringMap: {
            json out = json::object();
            for (const auto& [k, v] : *static_cast<const std::map<std::string, std::string>*>(value))
                out[k] = v;
            return out;
        }
        case ValueKind::EventList: {
            json out = json::array();
            for (const EventCall& call : static_cast<const EventList*>(value)->Calls()) {
                // The braces make a JSON object, not an array, because each inner pair starts with
                // a string.
                json c = {{"target", name(call.target.Get())}, {"method", call.method}};
                // Omitting the key keeps a call without an argument distinct from one whose object
                // argument is written as null.
                if (call.arg.kind != ArgKind::None) c["arg"] = WriteArg(call.arg, name);
                out.push_back(std::move(c));
            }
            return out;
        }
    }
    return nullptr;
}

json WriteFields(const TypeInfo& type, const Object& object, const ReferenceNamer& name) {
    json out = json::object();
    type.ForEachField(
        [&](const FieldInfo& f) { out[f.Name()] = WriteValue(f.Type(), f.AddressIn(object), name); });
    return out;
}

}  // namespace platform
