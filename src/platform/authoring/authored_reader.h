#pragma once
// Internal: turns one parsed authored file into objects through the reflection registry, and
// collects its faults. Used by the resource cache (data assets, templates) and scene loading.
//
// Reading happens in two passes. The build pass creates objects and components and reads every
// plain value; references and event lists are only noted, because they may name objects that
// come later in the file (or the file itself). ResolvePending() then sets them. A file with any
// fault is refused as a whole by the caller; the faults are one line each:
//   <file>: <object path>/[<component class>].<field>[<index>].<field>: <what was expected>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/authoring/reflection.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace platform {

class EventList;

// Lines a single file may report before the rest are summed up in one line.
inline constexpr size_t kMaxFaultsPerFile = 50;
// Longest list a file may author.
inline constexpr size_t kMaxAuthoredListLength = 100000;
// Content is bounded as a whole, not only per file: a file's tree, nested templates' copies
// included, holds at most this many scene objects and components (each object counting itself
// and its transform) ...
inline constexpr size_t kMaxObjectsPerLoad = 100000;
// ... and nests at most this many levels of objects, a root being level 1.
inline constexpr size_t kMaxObjectDepth = 100;

class FaultList {
  public:
    explicit FaultList(std::string displayFile) : file_(std::move(displayFile)) {}
    // `where` may be empty (a fault of the whole file).
    void Add(std::string_view where, std::string_view what);
    // A fault that only follows from another file being bad: the file is refused all the same,
    // but the content check leaves the line out, since the bad file reports its own faults.
    void AddConsequence(std::string_view where, std::string_view what);
    bool Empty() const { return lines_.empty() && dropped_ == 0; }
    // The lines, with a last line counting those beyond kMaxFaultsPerFile.
    std::vector<std::string> Lines() const;
    // The lines without the consequences.
    std::vector<std::string> OwnLines() const;
    const std::string& File() const { return file_; }

  private:
    std::string file_;
    std::vector<std::string> lines_;
    std::vector<bool> consequence_;  // per line
    size_t dropped_ = 0;
};

class AuthoredReader {
  public:
    // `allowsLocalIds`: object trees (templates, scenes) have local ids; data assets do not.
    AuthoredReader(FaultList& faults, bool allowsLocalIds)
        : faults_(faults), allowsLocalIds_(allowsLocalIds) {}

    FaultList& Faults() { return faults_; }

    // Reads a "fields" object into `object` (an instance of `type`), `where` naming the instance
    // ("[Orvelle.X]" or "Root/Child/[Orvelle.X]").
    void ReadFields(const nlohmann::json& fields, const TypeInfo& type, Object& object,
                    const std::string& where);

    // Builds an object node and its subtree (see object_template.h for the form), as a detached
    // root (`parent` null) or adopted under `parent` (detached too). Returns the built object, or
    // nullptr when the node is too broken to make one (faults recorded).
    // Templates nested anywhere in the node's tree are loaded first, so that building them never
    // stacks on top of this file's own build (the stack grows per file, not per object level).
    std::unique_ptr<SceneObject> BuildRoot(const nlohmann::json& node, std::string_view defaultName = {});

    // Sets every noted reference and event list. Call once the whole file is built (and, for a
    // template, once it is published in the cache, so that it may refer to itself).
    void ResolvePending();
    // The published object of the file read (a data asset or template): references to a file
    // that is still being built are set later, while `owner` lives.
    void SetOwner(Object& owner) { owner_ = Ref<Object>(&owner); }

  private:
    struct PendingRef {
        void* address;
        const ValueType* type;
        const nlohmann::json* value;  // int (local id) or string (resource path)
        std::string where;
    };
    struct PendingEvents {
        EventList* list;
        const nlohmann::json* value;  // the authored array
        std::string where;
    };

    SceneObject* BuildNode(const nlohmann::json& node, const std::string& parentPath, SceneObject* parent,
                           std::unique_ptr<SceneObject>* rootOut, std::string_view defaultName, size_t depth);
    // Counts `objects` more against kMaxObjectsPerLoad; false (the fault recorded once) past it.
    bool Spend(size_t objects, const std::string& where);
    // Runs the registered checks of `type` on an instance whose fields were read.
    void CheckObject(const TypeInfo& type, const Object& object, const std::string& where);
    void CheckRecord(const TypeInfo& type, const void* record, const std::string& where);
    void AddCheckFault(const TypeInfo::FieldCheck& check, const FieldInfo* field, const void* value,
                       const std::string& where);
    void ReadTransform(const nlohmann::json& transform, SceneObject& object, const std::string& where);
    void ReadComponents(const nlohmann::json& components, SceneObject& object, const std::string& where);
    void ReadValue(const ValueType& type, void* address, const nlohmann::json& value,
                   const std::string& where);
    void ReadRecord(const TypeInfo& type, void* record, const nlohmann::json& value,
                    const std::string& where);
    void NoteLocalId(const nlohmann::json& node, Object& object, const std::string& where);

    Object* ResolveObject(const nlohmann::json& value, bool (*accepts)(const Object*),
                          const MethodInfo* method, const std::string& expected, const std::string& where);
    void ResolveEvents(const PendingEvents& pending);

    FaultList& faults_;
    bool allowsLocalIds_;
    Ref<Object> owner_;
    std::unordered_map<int64_t, Ref<Object>> localIds_;
    std::vector<PendingRef> pendingRefs_;
    std::vector<PendingEvents> pendingEvents_;
    size_t objectsMade_ = 0;
    bool overBudget_ = false;  // past kMaxObjectsPerLoad: nothing more is built
    bool tooDeep_ = false;     // kMaxObjectDepth reported once
};

// The object that a reference naming `found` gives for a field accepting `accepts`: `found`
// itself; for a scene object, its first accepted component; for a component, its scene object;
// for a template, its root or a root component. nullptr when none fits.
Object* MatchReference(Object* found, const std::function<bool(const Object*)>& accepts);

}  // namespace platform
