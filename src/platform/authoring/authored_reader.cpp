/*
 * Builds a detached tree of objects, components and field values from parsed JSON, collecting
 * faults with their place in the file instead of stopping at the first. The work has two phases:
 * BuildRoot creates the tree, records local ids and queues references and event lists, then
 * ResolvePending looks the queued ones up, since a reference may name something that comes later
 * in the file. The queues hold pointers into both the JSON document and the built objects, so both
 * must stay alive and in place until ResolvePending has run. Limits on depth, object count and
 * list length are tested before the objects or elements they cover are made.
 */
#include "platform/authoring/authored_reader.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_writer.h"
#include "platform/authoring/event_list.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources_internal.h"
#include "platform/core/class_name.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

using json = nlohmann::json;

// An empty parent path means the root, which gets no leading slash: "" and "Root" give "Root",
// then "Root" and "Arm" give "Root/Arm".
std::string Join(const std::string& path, std::string_view name) {
    if (path.empty()) return std::string(name);
    std::string out;
    out.reserve(path.size() + 1 + name.size());
    out += path;
    out += '/';
    out += name;
    return out;
}

// Accepts a float with a whole value as well, so 3.0 reads as 3 while 2.5 is refused. On failure
// out is left as it was.
bool AsInteger(const json& j, int64_t& out) {
    if (j.is_number_integer()) {
        // is_number_integer is also true for unsigned values, and one above the int64 maximum
        // would turn negative when read as int64.
        if (j.is_number_unsigned() &&
            j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return false;
        }
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // The bounds lie just inside the int64 range of about 9.22e18, so the cast below is
        // defined. Infinity fails the bounds, and NaN fails the first test because it is unequal
        // to itself.
        if (std::trunc(d) != d || d < -9.2e18 || d > 9.2e18) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}

// Prints six significant digits, so the largest float reads as 3.40282e+38.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A float the field can hold: finite, and within the range of its C++ type.
bool FitsFloat(const json& j, double max) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Compared as a double, before any narrowing: 1e39 is finite here but lies above the float
    // maximum of about 3.4e38.
    return std::isfinite(d) && std::fabs(d) <= max;
}

constexpr double kFloatMax = std::numeric_limits<float>::max();

// Every key of `object` must be one of `allowed`.
void CheckKeys(const json& object, std::initializer_list<std::string_view> allowed, FaultList& faults,
               const std::string& where, std::string_view what) {
    // An unknown key is reported but does not stop the caller, which goes on to read the keys it
    // knows.
    for (const auto& item : object.items()) {
        bool known = false;
        for (std::string_view k : allowed)
            known = known || item.key() == k;
        if (!known) {
            std::string list;
            for (std::string_view k : allowed)
                list += (list.empty() ? "" : ", ") + std::string(k);
            faults.Add(where, "unknown key " + log::Quoted(item.key()) + " in " + std::string(what) +
                                  " (expected " + list + ")");
        }
    }
}

}  // namespace

// Files a fault that follows from another one, so that OwnLines can leave it out.
void FaultList::AddConsequence(std::string_view where, std::string_view what) {
    const size_t before = lines_.size();
    Add(where, what);
    // Add may have dropped the line because the list is full. Without the size test the mark would
    // then land on an unrelated earlier fault.
    if (lines_.size() > before) consequence_.back() = true;
}

// Keeps lines_ and consequence_ the same length, one flag per line. Past the limit a fault is only
// counted, so a badly broken file cannot grow the list without end.
void FaultList::Add(std::string_view where, std::string_view what) {
    if (lines_.size() >= kMaxFaultsPerFile) {
        ++dropped_;
        return;
    }
    std::string line = file_;
    line += ": ";
    if (!where.empty()) {
        line += where;
        line += ": ";
    }
    line += what;
    lines_.push_back(std::move(line));
    consequence_.push_back(false);
}

// Gives the faults that are not marked as consequences. The closing count covers dropped faults of
// both kinds, since a dropped one keeps no mark.
std::vector<std::string> FaultList::OwnLines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!consequence_[i]) out.push_back(lines_[i]);
    }
    if (dropped_ > 0) out.push_back(file_ + ": and " + std::to_string(dropped_) + " more faults");
    return out;
}

std::vector<std::string> FaultList::Lines() const {
    std::vector<std::string> out = lines_;
    if (dropped_ > 0) out.push_back(file_ + ": and " + std::to_string(dropped_) + " more faults");
    return out;
}

// Finds the object a reference means when the author named a neighbour of it. The object itself is
// tried first, then a template's root, then the components on a scene object in their order, or
// the scene object that a component sits on. It returns null if none is accepted.
Object* MatchReference(Object* found, const std::function<bool(const Object*)>& accepts) {
    if (found == nullptr) return nullptr;
    if (accepts(found)) return found;
    // From here on the template's root stands in for the template, so a field that wants a
    // component can name a template and get the component on its root. Children of the root are
    // not searched.
    if (auto* t = dynamic_cast<ObjectTemplate*>(found)) found = &t->Root();
    if (accepts(found)) return found;
    if (auto* so = dynamic_cast<SceneObject*>(found)) {
        for (size_t i = 0; i < so->ComponentCount(); ++i) {
            Component& c = so->ComponentAt(i);
            if (accepts(&c)) return &c;
        }
        return nullptr;
    }
    // A component leads to its scene object but not on to the other components there.
    if (auto* c = dynamic_cast<Component*>(found)) {
        if (accepts(&c->GetSceneObject())) return &c->GetSceneObject();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Values

void AuthoredReader::ReadFields(const json& fields, const TypeInfo& type, Object& object,
                                const std::string& where) {
    // A wrong shape is reported once for the whole block, and the object keeps the values it had.
    if (!fields.is_object()) {
        faults_.Add(where, "expected \"fields\" to be an object of field values, got " + ShortJson(fields));
        return;
    }
    for (const auto& item : fields.items()) {
        const FieldInfo* field = type.FindField(item.key());
        const std::string fieldWhere = where + "." + AuthoredName(item.key());
        // Only this key is skipped, so one pass reports the faults of the remaining fields too.
        if (field == nullptr) {
            faults_.Add(fieldWhere, "no such field in " + type.Name());
            continue;
        }
        ReadValue(field->Type(), field->AddressIn(object), item.value(), fieldWhere);
    }
    // Runs after the last field, so that a check sees the values together. Non-null references and
    // event lists are still queued at this point and not yet set.
    CheckObject(type, object, where);
}

void AuthoredReader::CheckObject(const TypeInfo& type, const Object& object, const std::string& where) {
    type.ForEachFailedCheck(object, [&](const TypeInfo::FieldCheck& check) {
        const FieldInfo* field = type.FindField(check.field);
        // The check names its field by string. If the type has no such field the address is null,
        // and the message leaves out the current value.
        AddCheckFault(check, field, field ? field->AddressIn(object) : nullptr, where);
    });
}

void AuthoredReader::CheckRecord(const TypeInfo& type, const void* record, const std::string& where) {
    type.ForEachFailedCheckInRecord(record, [&](const TypeInfo::FieldCheck& check) {
        const FieldInfo* field = type.FindField(check.field);
        // The cast is needed because AddressInRecord takes a non-const pointer; the result is only
        // read, to show the value in the message.
        AddCheckFault(check, field, field ? field->AddressInRecord(const_cast<void*>(record), type) : nullptr,
                      where);
    });
}

void AuthoredReader::AddCheckFault(const TypeInfo::FieldCheck& check, const FieldInfo* field,
                                   const void* value, const std::string& where) {
    std::string line = "expected " + check.expected;
    // The value is turned back into JSON so that the message shows what was checked. The callback
    // writes any object reference inside it as null, and a field that is itself a reference is not
    // shown at all.
    if (field != nullptr && value != nullptr && field->Type().kind != ValueKind::Ref) {
        line += ", got " + ShortJson(WriteValue(field->Type(), value, [](const Object*) { return json(); }));
    }
    faults_.Add(where + "." + check.field, line);
}

// The caller has already made sure that value is an object. Fields not mentioned keep what the
// record held before.
void AuthoredReader::ReadRecord(const TypeInfo& type, void* record, const json& value,
                                const std::string& where) {
    for (const auto& item : value.items()) {
        const FieldInfo* field = type.FindField(item.key());
        const std::string fieldWhere = where + "." + AuthoredName(item.key());
        if (field == nullptr) {
            faults_.Add(fieldWhere, "no such field in " + type.Name());
            continue;
        }
        ReadValue(field->Type(), field->AddressInRecord(record, type), item.value(), fieldWhere);
    }
    CheckRecord(type, record, where);
}

// Writes one JSON value to a raw address through the setters in its type description. The address
// must point at storage of exactly that type. A refused scalar or vector leaves the storage
// untouched and files a fault; lists and records recurse into their elements and fields, so one
// bad element does not stop the others from being read.
void AuthoredReader::ReadValue(const ValueType& type, void* address, const json& value,
                               const std::string& where) {
    auto expected = [&] {
        faults_.Add(where, "expected " + DescribeValueType(type) + ", got " + ShortJson(value));
    };
    switch (type.kind) {
        case ValueKind::Bool:
            if (!value.is_boolean()) return expected();
            type.setInt(address, value.get<bool>() ? 1 : 0);
            return;
        case ValueKind::Int:
        case ValueKind::Enum: {
            int64_t v = 0;
            if (!AsInteger(value, v)) return expected();
            // Tested while still 64 bits wide, before setInt stores it: with a range of 0 to 255,
            // 256 is reported here instead of being stored. Enums are authored as integers and
            // take the same path.
            if (v < type.minInt || v > type.maxInt) {
                faults_.Add(where, "expected " + DescribeValueType(type) + " from " +
                                       std::to_string(type.minInt) + " to " + std::to_string(type.maxInt) +
                                       ", got " + ShortJson(value));
                return;
            }
            type.setInt(address, v);
            return;
        }
        case ValueKind::Float:
            if (!value.is_number()) return expected();
            // A number of the right kind but beyond the field's range gets its own message, which
            // names the range.
            if (!FitsFloat(value, type.maxFloat)) {
                faults_.Add(where, "expected a number from " + Number(-type.maxFloat) + " to " +
                                       Number(type.maxFloat) + ", got " + ShortJson(value));
                return;
            }
            type.setFloat(address, value.get<double>());
            return;
        case ValueKind::String:
            if (!value.is_string()) return expected();
            *static_cast<std::string*>(address) = value.get_ref<const std::string&>();
            return;
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        case ValueKind::Quaternion: {
            const size_t n = type.kind == ValueKind::Vector2 ? 2 : type.kind == ValueKind::Vector3 ? 3 : 4;
            if (!value.is_array() || value.size() != n) return expected();
            // The numbers are gathered here and stored together after the loop, so a bad third
            // number does not leave a vector half changed.
            float f[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < n; ++i) {
                if (!value[i].is_number()) return expected();
                if (!FitsFloat(value[i], kFloatMax)) {
                    faults_.Add(where + "[" + std::to_string(i) + "]",
                                "expected a number from " + Number(-kFloatMax) + " to " + Number(kFloatMax) +
                                    ", got " + ShortJson(value[i]));
                    return;
                }
                f[i] = value[i].get<float>();
            }
            type.setFloats(address, f);
            return;
        }
        case ValueKind::List: {
            if (!value.is_array()) return expected();
            // Tested before the resize, so an oversized list allocates no elements.
            if (value.size() > kMaxAuthoredListLength) {
                faults_.Add(where, "a list of " + std::to_string(value.size()) +
                                       " elements, over the limit of " +
                                       std::to_string(kMaxAuthoredListLength));
                return;
            }
            // A fixedCount of 0 means that the length is free.
            if (type.fixedCount != 0 && value.size() != type.fixedCount) {
                faults_.Add(where, "expected exactly " + std::to_string(type.fixedCount) + " elements, got " +
                                       std::to_string(value.size()));
                return;
            }
            // Sized once, before the elements are read: a queued reference or event list keeps the
            // address of its element, and a later resize could move it.
            type.resize(address, value.size());
            for (size_t i = 0; i < value.size(); ++i) {
                ReadValue(*type.element, type.at(address, i), value[i],
                          where + "[" + std::to_string(i) + "]");
            }
            return;
        }
        case ValueKind::Record:
            // Without registration the fields cannot be looked up, so this is reported as a
            // problem of the type and not of the authored value.
            if (!type.type->IsRecord()) {
                faults_.Add(where, "the record type " + type.type->DisplayName() + " is not registered");
                return;
            }
            if (!value.is_object()) return expected();
            ReadRecord(*type.type, address, value, where);
            return;
        case ValueKind::Ref:
            // Null needs no lookup, so the reference is cleared at once instead of being queued.
            if (value.is_null()) {
                type.setRef(address, nullptr);
                return;
            }
            // An integer is a local id and a string is a resource path. Unlike an integer field,
            // an id may not be written as 3.0.
            if (!value.is_number_integer() && !value.is_string()) return expected();
            if (value.is_number_integer() && !allowsLocalIds_) {
                faults_.Add(where, "expected " + DescribeValueType(type) + ", got the local id " +
                                       ShortJson(value) + " in a data asset, which has no objects");
                return;
            }
            // The queue keeps the address, the type and the JSON value by pointer, and
            // ResolvePending uses them once the tree is complete.
            pendingRefs_.push_back(PendingRef{address, &type, &value, where});
            return;
        case ValueKind::StringMap: {
            if (!value.is_object()) return expected();
            auto& map = *static_cast<std::map<std::string, std::string>*>(address);
            // The authored map replaces the earlier contents instead of merging with them. An
            // entry that is not a string is reported and left out, and the rest are kept.
            map.clear();
            for (const auto& item : value.items()) {
                if (!item.value().is_string()) {
                    faults_.Add(where + "." + AuthoredName(item.key()),
                                "expected a string, got " + ShortJson(item.value()));
                    continue;
                }
                map[item.key()] = item.value().get<std::string>();
            }
            return;
        }
        case ValueKind::EventList:
            if (!value.is_array()) return expected();
            if (value.size() > kMaxAuthoredListLength) {
                faults_.Add(where,
                            "an event list of " + std::to_string(value.size()) + " calls, over the limit");
                return;
            }
            // Queued like a reference, because the targets of the calls may be built later.
            pendingEvents_.push_back(PendingEvents{static_cast<EventList*>(address), &value, where});
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Object trees

std::unique_ptr<SceneObject> AuthoredReader::BuildRoot(const json& node, std::string_view defaultName) {
    // Walked with a list of its own (not by recursion), in document order.
    std::vector<const json*> todo{&node};
    // First visits the tree to call PreloadForNesting for the nested templates, before any object
    // of this tree is made.
    while (!todo.empty()) {
        const json* n = todo.back();
        todo.pop_back();
        // Malformed nodes are passed over silently here, since BuildNode reports them.
        if (!n->is_object()) continue;
        if (const auto t = n->find("template"); t != n->end()) {
            if (t->is_string()) resources_internal::PreloadForNesting(t->get_ref<const std::string&>());
            // A template node may not have children of its own, so there is nothing below it to
            // visit.
            continue;
        }
        if (const auto c = n->find("children"); c != n->end() && c->is_array()) {
            // Pushed last to first because the list is taken from its end: for children A and B, B
            // goes in first, so A and everything below A come out before B.
            for (auto it = c->rbegin(); it != c->rend(); ++it)
                todo.push_back(&*it);
        }
    }
    std::unique_ptr<SceneObject> root;
    // The root counts as level 1. If BuildNode refuses it, root stays null and the caller gets
    // null.
    BuildNode(node, "", nullptr, &root, defaultName, 1);
    return root;
}

// Takes objects from the load's budget before they are made. The first refusal latches
// overBudget_, so the fault is filed once and BuildNode turns away the nodes that follow.
bool AuthoredReader::Spend(size_t objects, const std::string& where) {
    if (overBudget_) return false;
    // Written as a subtraction because a sum of the two counts could overflow. It cannot go below
    // zero, since objectsMade_ grows only after this test has passed.
    if (objects <= kMaxObjectsPerLoad - objectsMade_) {
        objectsMade_ += objects;
        return true;
    }
    overBudget_ = true;
    faults_.Add(where, "the file makes more than " + std::to_string(kMaxObjectsPerLoad) +
                           " objects and components (nested templates' copies included)");
    return false;
}

void AuthoredReader::NoteLocalId(const json& node, Object& object, const std::string& where) {
    const auto it = node.find("id");
    if (it == node.end()) return;
    int64_t id = 0;
    // The first test refuses 3.0, which AsInteger alone would accept; AsInteger then refuses an
    // unsigned id too big for int64.
    if (!it->is_number_integer() || !AsInteger(*it, id)) {
        faults_.Add(where + ".id", "expected an integer id, got " + ShortJson(*it));
        return;
    }
    // Objects and components share one set of ids. A repeated id leaves the first entry in place,
    // so references go to the first holder.
    if (!localIds_.emplace(id, Ref<Object>(&object)).second) {
        faults_.Add(where + ".id", "the id " + std::to_string(id) + " is used twice in this file");
    }
}

// Builds one node and everything below it. The root is called with rootOut and no parent, a child
// with its parent and no rootOut, and the tree is owned through one or the other. The returned
// pointer is therefore borrowed, and it is null if the node was refused.
SceneObject* AuthoredReader::BuildNode(const json& node, const std::string& parentPath, SceneObject* parent,
                                       std::unique_ptr<SceneObject>* rootOut, std::string_view defaultName,
                                       size_t depth) {
    // Stands for the node in messages until its own name is known.
    const std::string placeholder = parentPath.empty() ? "<root>" : parentPath + "/<object>";
    if (overBudget_) return nullptr;
    if (depth > kMaxObjectDepth) {
        // Reported once per file, since a wide tree could reach the limit at many nodes.
        if (!tooDeep_) {
            tooDeep_ = true;
            faults_.Add(placeholder,
                        "objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        }
        return nullptr;
    }
    if (!node.is_object()) {
        faults_.Add(placeholder, "expected an object node {\"name\": ..., ...}, got " + ShortJson(node));
        return nullptr;
    }
    // Stays in use when the node has no name or a name that is not a string. Children are called
    // with an empty default.
    std::string name(defaultName);
    if (const auto it = node.find("name"); it != node.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
        } else {
            faults_.Add(placeholder + ".name", "expected a string, got " + ShortJson(*it));
        }
    }

    std::unique_ptr<SceneObject> made;
    std::string path;
    const auto templateIt = node.find("template");
    if (templateIt != node.end()) {
        // The template's own name is not known yet, so messages use the authored name, or else the
        // resource path in angle brackets.
        path = Join(parentPath, !name.empty() ? AuthoredName(name)
                                : templateIt->is_string()
                                    ? "<" + AuthoredName(templateIt->get<std::string>()) + ">"
                                    : std::string("<template>"));
        // Components and children come from the template, so those keys are reported as unknown
        // here.
        CheckKeys(node, {"id", "template", "name", "active", "transform"}, faults_, path,
                  "a nested template node");
        if (!templateIt->is_string()) {
            faults_.Add(path + ".template", "expected a resource path string, got " + ShortJson(*templateIt));
            return nullptr;
        }
        std::string error;
        bool becauseBad = false;
        const ObjectTemplate* nested =
            resources_internal::LoadForNesting(templateIt->get<std::string>(), error, becauseBad);
        if (nested == nullptr) {
            // The flag decides how the failure is filed: when it is set, the line is marked as a
            // consequence and OwnLines leaves it out.
            if (becauseBad) {
                faults_.AddConsequence(path + ".template", error);
            } else {
                faults_.Add(path + ".template", error);
            }
            return nullptr;
        }
        // Both bounds are known before anything is copied: a nested template's own tree is counted.
        if (depth - 1 + nested->Depth() > kMaxObjectDepth) {
            // The nested root takes this node's own level, hence the minus one: a node at level 3
            // with a nested tree 4 deep reaches level 3 - 1 + 4 = 6.
            faults_.Add(path + ".template", "with " + log::Quoted(templateIt->get<std::string>()) +
                                                " nested here, objects nest " +
                                                std::to_string(depth - 1 + nested->Depth()) +
                                                " levels deep, more than " + std::to_string(kMaxObjectDepth));
            return nullptr;
        }
        // The whole nested tree is paid for before it is copied, so a file that goes over the
        // limit does not make this copy first.
        if (!Spend(nested->ObjectCount(), path)) return nullptr;
        made = CloneDetached(nested->Root());
        resources_internal::NoteNestedCopy(*nested, *made);
        // An authored name overrides the template's; without one the copy keeps its name, which is
        // why the path is worked out again below.
        if (!name.empty()) made->SetName(name);
        path = Join(parentPath, AuthoredName(made->Name()));
    } else {
        // Only a missing key is reported here; an explicit empty name is accepted. Building goes
        // on either way, so that faults further down are found too.
        if (name.empty() && defaultName.empty() && node.find("name") == node.end()) {
            faults_.Add(placeholder, "an object node needs a \"name\"");
        }
        path = Join(parentPath, name.empty() ? "<object>" : AuthoredName(name));
        CheckKeys(node, {"id", "name", "active", "transform", "components", "children"}, faults_, path,
                  "an object node");
        if (!Spend(2, path)) return nullptr;  // the object and its transform
        made = SceneObject::CreateDetached(name);
    }

    // Taken before the move below, which leaves made empty.
    SceneObject* object = made.get();
    // Built top down: a child joins its (detached) parent while still empty, so that joining
    // costs nothing however big the subtree grows.
    if (parent != nullptr) {
        SceneObject::Adopt(std::move(made), *parent);
    } else {
        *rootOut = std::move(made);
    }

    // Noted as soon as the object has its owner. For a nested template the id names the root of
    // the copy.
    NoteLocalId(node, *object, path);
    if (const auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) {
            object->SetActive(it->get<bool>());
        } else {
            faults_.Add(path + ".active", "expected a bool, got " + ShortJson(*it));
        }
    }
    if (const auto it = node.find("transform"); it != node.end())
        ReadTransform(*it, *object, path + ".transform");
    // The copy already has its components and children, so a template node is finished here.
    if (templateIt != node.end()) return object;

    if (const auto it = node.find("components"); it != node.end()) ReadComponents(*it, *object, path);
    if (const auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            faults_.Add(path + ".children", "expected a list of object nodes, got " + ShortJson(*it));
        } else {
            // The recursion is bounded by the depth test at the top of BuildNode. A refused child
            // has filed its own fault, so its null result is not needed.
            for (const json& child : *it)
                BuildNode(child, path, object, nullptr, {}, depth + 1);
        }
    }
    return object;
}

// Each key is optional, and an absent one leaves that part of the transform as it was. For a
// nested template this means that the template's own values stay.
void AuthoredReader::ReadTransform(const json& transform, SceneObject& object, const std::string& where) {
    if (!transform.is_object()) {
        faults_.Add(where,
                    "expected {\"position\": [x, y, z], \"euler\": [x, y, z], \"scale\": [x, y, z]}, got " +
                        ShortJson(transform));
        return;
    }
    CheckKeys(transform, {"position", "euler", "rotation", "scale"}, faults_, where, "a transform");
    Transform& t = object.GetTransform();
    Vector3 v;
    if (const auto it = transform.find("position"); it != transform.end()) {
        ReadValue(ValueTypeOf<Vector3>(), &v, *it, where + ".position");
        t.SetLocalPosition(v);
    }
    const bool hasEuler = transform.contains("euler");
    const bool hasRotation = transform.contains("rotation");
    // When both are given neither is applied, and the object keeps the rotation it had.
    if (hasEuler && hasRotation) {
        faults_.Add(where,
                    "give the rotation as \"euler\" degrees or as a \"rotation\" quaternion, not both");
    } else if (hasEuler) {
        // The variable is shared with the position, so it is reset; otherwise refused angles would
        // set the position's numbers as angles.
        v = {};
        ReadValue(ValueTypeOf<Vector3>(), &v, transform["euler"], where + ".euler");
        t.SetLocalEulerAngles(v);
    } else if (hasRotation) {
        Quaternion q;
        ReadValue(ValueTypeOf<Quaternion>(), &q, transform["rotation"], where + ".rotation");
        const float norm = std::sqrt(Quaternion::Dot(q, q));
        // The negated comparison also catches NaN, for which every ordering test is false. The
        // quaternion need not have unit length: [0, 0, 0, 2] has norm 2 and is passed on as it is.
        if (!(norm > 1e-6f) || !std::isfinite(norm)) {
            faults_.Add(where + ".rotation", "expected a non-zero quaternion [x, y, z, w], got " +
                                                 ShortJson(transform["rotation"]));
        } else {
            t.SetLocalRotation(q);
        }
    }
    if (const auto it = transform.find("scale"); it != transform.end()) {
        // ReadValue leaves the variable alone when it refuses a value, so a faulty scale falls
        // back to one and not to numbers left over from the rotation or position.
        v = Vector3::One();
        ReadValue(ValueTypeOf<Vector3>(), &v, *it, where + ".scale");
        t.SetLocalScale(v);
    }
}

void AuthoredReader::ReadComponents(const json& components, SceneObject& object, const std::string& path) {
    if (!components.is_array()) {
        faults_.Add(path + ".components", "expected a list of components, got " + ShortJson(components));
        return;
    }
    // A faulty entry is skipped with continue, so the components after it are still built and
    // checked.
    for (size_t i = 0; i < components.size(); ++i) {
        const json& entry = components[i];
        // Names the entry by index, as in "Root/[2]", until its class name has been read and can
        // take the index's place.
        const std::string at = path + "/[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            faults_.Add(at,
                        "expected a component {\"type\": ..., \"fields\": {...}}, got " + ShortJson(entry));
            continue;
        }
        const auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string()) {
            faults_.Add(at + ".type",
                        "expected the component's class name as a string, got " +
                            (typeIt == entry.end() ? std::string("nothing") : ShortJson(*typeIt)));
            continue;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const std::string where = path + "/[" + AuthoredName(typeName) + "]";
        CheckKeys(entry, {"id", "type", "enabled", "fields"}, faults_, where, "a component");
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (type == nullptr) {
            faults_.Add(where, "unknown component type " + log::Quoted(typeName));
            continue;
        }
        if (!type->IsComponent()) {
            faults_.Add(where, log::Quoted(typeName) + " is not a component class");
            continue;
        }
        // An object comes with its transform, which BuildNode has already counted among its two,
        // so a second one is refused.
        if (type->Is(TypeRegistry::Of<Transform>())) {
            faults_.Add(where,
                        "the transform is authored with the object's \"transform\" key, not as a component");
            continue;
        }
        // Leaves the whole list instead of skipping one entry: once the budget is spent, Spend
        // refuses the later entries as well.
        if (!Spend(1, where)) return;
        std::unique_ptr<Object> created = type->Create();
        auto* component = dynamic_cast<Component*>(created.get());
        if (component == nullptr) {
            faults_.Add(where, log::Quoted(typeName) + " cannot be created (an abstract class)");
            continue;
        }
        // Ownership is given up only after the cast has succeeded, so on the failure path above
        // created still deletes the object. The next statement takes the same pointer over, and
        // nothing that can throw may come between them.
        created.release();
        // Added first: a component's enabled flag may only change once it sits on an object.
        Component& added = object.AddComponent(std::unique_ptr<Component>(component));
        if (const auto it = entry.find("enabled"); it != entry.end()) {
            if (it->is_boolean()) {
                added.SetEnabled(it->get<bool>());
            } else {
                faults_.Add(where + ".enabled", "expected a bool, got " + ShortJson(*it));
            }
        }
        NoteLocalId(entry, added, where);
        // Uses the address of the component already on its object, since references queued by
        // ReadFields keep pointers into it.
        if (const auto it = entry.find("fields"); it != entry.end()) ReadFields(*it, *type, added, where);
    }
}

// ---------------------------------------------------------------------------------------------
// References and event lists

Object* AuthoredReader::ResolveObject(const json& value, bool (*accepts)(const Object*),
                                      const MethodInfo* method, const std::string& expected,
                                      const std::string& where) {
    // A given method takes precedence over accepts, so a caller that passes a method may pass null
    // for accepts.
    auto fits = [&](const Object* o) { return method ? method->AcceptsObject(o) : accepts(o); };
    if (value.is_number_integer()) {
        int64_t id = 0;
        AsInteger(value, id);
        const auto it = localIds_.find(id);
        // An id whose object no longer exists is reported in the same way as an id that was never
        // noted.
        if (it == localIds_.end() || it->second.Get() == nullptr) {
            faults_.Add(where, "dangling reference: no object or component has the id " + std::to_string(id) +
                                   " in this file");
            return nullptr;
        }
        Object* found = it->second.Get();
        // Lets the id of an object stand for a component on it, or the id of a component for its
        // object, when the field wants the other one.
        Object* match = MatchReference(found, fits);
        if (match == nullptr) {
            faults_.Add(where, "expected " + expected + ", got the id " + std::to_string(id) + " (a " +
                                   ClassName(*found) + ")");
        }
        return match;
    }
    std::string error;
    bool becauseBad = false;
    // A value that is not an integer must be a string here, which the callers have checked before.
    // It is a resource path, and the same acceptance test is handed to the loader.
    Object* found = resources_internal::LoadForReference(value.get<std::string>(), fits, error, becauseBad);
    if (found == nullptr) {
        const std::string line = "expected " + expected + ", got " + ShortJson(value) + ": " + error;
        if (becauseBad) {
            faults_.AddConsequence(where, line);
        } else {
            faults_.Add(where, line);
        }
    }
    return found;
}

// To be called after the whole tree is built, when the local ids are complete. References are set
// first, then the event lists are filled.
void AuthoredReader::ResolvePending() {
    for (const PendingRef& p : pendingRefs_) {
        // A file still being built (it nests, through others, the file read here) has nothing to
        // point at yet: the reference is set once the outermost load has built everything.
        if (p.value->is_string() && owner_.Get() != nullptr &&
            resources_internal::ShouldPostpone(p.value->get_ref<const std::string&>())) {
            // Only a resource path can be put off, and only while the owner exists; local ids
            // belong to this file, whose objects are already built.
            resources_internal::PostponeReference(owner_.Get(), p.address, *p.type,
                                                  p.value->get_ref<const std::string&>(), faults_.File(),
                                                  p.where);
            continue;
        }
        Object* o = ResolveObject(*p.value, p.type->accepts, nullptr, DescribeValueType(*p.type), p.where);
        // A failed lookup has filed its fault already, and the field keeps the value it had.
        if (o != nullptr) p.type->setRef(p.address, o);
    }
    for (const PendingEvents& p : pendingEvents_)
        ResolveEvents(p);
    // Drops the pointers into the JSON document and the objects, so a second call finds nothing
    // left to do.
    pendingRefs_.clear();
    pendingEvents_.clear();
}

void AuthoredReader::ResolveEvents(const PendingEvents& pending) {
    const json& calls = *pending.value;
    EventList& list = *pending.list;
    // The authored calls replace the earlier ones. A faulty call is skipped and the others are
    // still added, so the list can end up shorter than the one in the file.
    list.Clear();
    for (size_t i = 0; i < calls.size(); ++i) {
        const json& call = calls[i];
        const std::string where = pending.where + "[" + std::to_string(i) + "]";
        if (!call.is_object()) {
            faults_.Add(where, "expected a call {\"target\": id, \"method\": name, \"arg\": value}, got " +
                                   ShortJson(call));
            continue;
        }
        CheckKeys(call, {"target", "method", "arg"}, faults_, where, "an event call");
        const auto targetIt = call.find("target");
        const auto methodIt = call.find("method");
        // A missing key and a value of the wrong kind share one message, which says "nothing" for
        // the missing one.
        if (methodIt == call.end() || !methodIt->is_string()) {
            faults_.Add(where + ".method",
                        "expected a method name string, got " +
                            (methodIt == call.end() ? std::string("nothing") : ShortJson(*methodIt)));
            continue;
        }
        if (targetIt == call.end() || !(targetIt->is_number_integer() || targetIt->is_string())) {
            faults_.Add(where + ".target",
                        "expected the local id (or resource path) of the called object, got " +
                            (targetIt == call.end() ? std::string("nothing") : ShortJson(*targetIt)));
            continue;
        }
        const std::string& methodName = methodIt->get_ref<const std::string&>();
        // The test accepts anything, so a local id yields exactly the object it names and
        // MatchReference does not move on to a component or a template's root.
        Object* target = ResolveObject(
            *targetIt, [](const Object*) { return true; }, nullptr, "an object", where + ".target");
        if (target == nullptr) continue;
        // Looked up from the target object itself, so methods are searched on its own class; a
        // class without registration has none to offer.
        const TypeInfo* type = TypeRegistry::Of(*target);
        if (type == nullptr) {
            faults_.Add(where + ".target",
                        "the target is a " + ClassName(*target) + ", whose class is not registered");
            continue;
        }
        const auto argIt = call.find("arg");
        // An explicit null counts as no argument.
        const bool hasArg = argIt != call.end() && !argIt->is_null();
        // Whether an argument was written takes part in the lookup. The method found may still not
        // fit it, so the switch below handles both a superfluous and an omitted argument.
        const MethodInfo* method = type->FindMethod(methodName, hasArg);
        if (method == nullptr) {
            faults_.Add(where + ".method", "no method " + log::Quoted(methodName) + " on " + type->Name());
            continue;
        }
        EventArg arg;
        const std::string argWhere = where + ".arg";
        // Reads the authored argument through argIt, so it may be called only when hasArg is true,
        // as each case below makes sure.
        auto wrongArg = [&] {
            faults_.Add(argWhere, "expected " + DescribeArgKind(method->Param()) + " for " + type->Name() +
                                      "." + methodName + ", got " + ShortJson(*argIt));
        };
        bool ok = true;
        // The kind follows the method's parameter even when no argument was written; the value
        // then stays as EventArg initialises it.
        switch (method->Param()) {
            case ArgKind::None:
                if (hasArg) {
                    wrongArg();
                    ok = false;
                }
                break;
            case ArgKind::Int:
                arg.kind = ArgKind::Int;
                // Goes through AsInteger, so 3.0 is accepted for an integer parameter and 2.5 is
                // reported.
                if (hasArg && !AsInteger(*argIt, arg.intValue)) {
                    wrongArg();
                    ok = false;
                }
                break;
            case ArgKind::Float:
                arg.kind = ArgKind::Float;
                if (hasArg) {
                    // Tested as a double against the float range first, so the narrowing below
                    // cannot overflow.
                    if (FitsFloat(*argIt, kFloatMax)) {
                        arg.floatValue = argIt->get<float>();
                    } else {
                        wrongArg();
                        ok = false;
                    }
                }
                break;
            case ArgKind::String:
                arg.kind = ArgKind::String;
                if (hasArg) {
                    if (argIt->is_string()) {
                        arg.stringValue = argIt->get<std::string>();
                    } else {
                        wrongArg();
                        ok = false;
                    }
                }
                break;
            case ArgKind::Bool:
                arg.kind = ArgKind::Bool;
                if (hasArg) {
                    if (argIt->is_boolean()) {
                        arg.boolValue = argIt->get<bool>();
                    } else {
                        wrongArg();
                        ok = false;
                    }
                }
                break;
            case ArgKind::Object:
                arg.kind = ArgKind::Object;
                if (hasArg) {
                    if (!argIt->is_number_integer() && !argIt->is_string()) {
                        wrongArg();
                        ok = false;
                    } else {
                        // The class is named in the message only if the parameter has one and it
                        // is registered.
                        const std::string expected =
                            "an object" + (method->ParamClass() && method->ParamClass()->IsRegistered()
                                               ? " of class " + method->ParamClass()->Name()
                                               : std::string());
                        Object* o = ResolveObject(*argIt, nullptr, method, expected, argWhere);
                        // ResolveObject has already said why, so wrongArg is not called and the
                        // fault appears once.
                        if (o == nullptr) ok = false;
                        arg.objectValue = Ref<Object>(o);
                    }
                }
                break;
        }
        if (!ok) continue;
        // Stores the method by name, not as a pointer to the MethodInfo found above; that lookup
        // served to check the call and its argument.
        list.Add(Ref<Object>(target), methodName, std::move(arg));
    }
}

}  // namespace platform
