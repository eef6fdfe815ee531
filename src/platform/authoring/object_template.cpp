/*
 * Copies a tree of scene objects in two passes. The first makes the objects and components and
 * records which copy belongs to which source; the second assigns field values and re-points
 * references that lead into the source tree. Two passes are needed because a field may refer to an
 * object that is copied later. The map between them is filled, sealed, then searched, in that
 * order. The copy stays detached until its values are set, and only then joins a scene or a
 * parent.
 */
#include "platform/authoring/object_template.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/authoring/event_list.h"
#include "platform/authoring/reflection.h"
#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

// The index takes the upper 32 bits and the generation the lower: index 2, generation 5 gives
// 0x0000000200000005. Ids that share an index but differ in generation therefore get different
// keys. The cast comes before the shift so that the index's bits are not shifted out.
uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }

// Source object -> its copy, for every scene object and component of the copied tree. Filled
// while the structure is copied, then sorted once and searched: no allocation per entry.
class CopyMap {
  public:
    // Copies are held as plain pointers and not owned, so the copied tree must outlive the map's
    // use.
    void Add(const Object& source, Object& copy) { entries_.push_back({Key(source.Id()), &copy}); }
    // Must run after the last Add and before the first Find, whose binary search relies on sorted
    // keys.
    void Seal() {
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.key < b.key; });
    }
    // Gives null for an id outside the copied tree, which callers take as "leave this reference
    // alone".
    Object* Find(ObjectId id) const {
        if (id.IsNone()) return nullptr;
        const uint64_t key = Key(id);
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                         [](const Entry& e, uint64_t k) { return e.key < k; });
        // lower_bound stops at the first key not below the wanted one, which may belong to another
        // object, hence the equality test.
        return it != entries_.end() && it->key == key ? it->copy : nullptr;
    }

  private:
    struct Entry {
        uint64_t key;
        Object* copy;
    };
    std::vector<Entry> entries_;
};

// A source component and its counterpart, with the type whose fields are carried from one to the
// other.
struct ComponentPair {
    const Component* source;
    Component* copy;
    const TypeInfo* type;
};

// Re-points the references held in `value` (already a copy of the source's value) that name
// copied objects.
void RemapValue(const ValueType& type, void* value, const CopyMap& map) {
    switch (type.kind) {
        case ValueKind::Ref:
            // A reference to something outside the copied tree finds no entry and keeps the target
            // it was assigned.
            if (Object* copy = map.Find(type.getRef(value))) type.setRef(value, copy);
            return;
        case ValueKind::List: {
            // Decided once per list: elements of a plain kind hold no references, so a list of
            // 10000 ints costs one test and no walk.
            const ValueKind k = type.element->kind;
            if (k != ValueKind::Ref && k != ValueKind::List && k != ValueKind::Record &&
                k != ValueKind::EventList)
                return;
            const size_t n = type.size(value);
            for (size_t i = 0; i < n; ++i)
                RemapValue(*type.element, type.at(value, i), map);
            return;
        }
        case ValueKind::Record:
            if (!type.type->IsRecord()) return;
            type.type->ForEachField(
                [&](const FieldInfo& f) { RemapValue(f.Type(), f.AddressInRecord(value, *type.type), map); });
            return;
        case ValueKind::EventList:
            for (EventCall& call : static_cast<EventList*>(value)->Calls()) {
                // Target and object argument are looked up separately, since one may lie inside
                // the tree and the other outside.
                if (Object* copy = map.Find(call.target.Id())) call.target = Ref<Object>(copy);
                if (Object* copy = map.Find(call.arg.objectValue.Id()))
                    call.arg.objectValue = Ref<Object>(copy);
            }
            return;
        default:
            return;
    }
}

void ReportUncopyable(const Component& c) {
    // Once per class: a template copied a thousand times says it once.
    static std::unordered_set<std::string> reported;
    const std::string name = ClassName(c);
    // insert reports true only the first time a name is added, which limits the log to one line
    // per class.
    if (reported.insert(name).second) {
        log::Error("instantiate: a component of the unregistered class " + name + " on '" +
                   c.GetSceneObject().Name() + "' cannot be copied and is left out");
    }
}

// Copies the structure (objects, components, children) top down, without field values.
SceneObject* CopyStructure(const SceneObject& source, SceneObject* parent,
                           std::unique_ptr<SceneObject>* rootOut, CopyMap& map,
                           std::vector<ComponentPair>& components) {
    std::unique_ptr<SceneObject> made = SceneObject::CreateDetached(source.Name());
    SceneObject* copy = made.get();
    copy->SetActive(source.ActiveSelf());
    const Transform& from = source.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    // A child joins its detached parent while still empty, so joining costs nothing.
    if (parent != nullptr) {
        SceneObject::Adopt(std::move(made), *parent);
    } else {
        *rootOut = std::move(made);
    }
    // The transform gets its own entry, so that a field referring to a transform is re-pointed as
    // well.
    map.Add(source, *copy);
    map.Add(from, to);
    // Starts at 1 because the transform in slot 0 came with the new object and was copied above.
    for (size_t i = 1; i < source.ComponentCount(); ++i) {
        const Component& c = source.ComponentAt(i);
        if (!c.IsLive()) continue;
        const TypeInfo* type = TypeRegistry::Of(c);
        std::unique_ptr<Object> created = type ? type->Create() : nullptr;
        // Null when the class is unregistered, when nothing could be created, or when the result
        // is no component; in the last case `created` still owns the object and frees it.
        auto* component = dynamic_cast<Component*>(created.get());
        if (component == nullptr) {
            ReportUncopyable(c);
            continue;
        }
        // Ownership passes from the Object pointer to the Component pointer built in the next
        // statement.
        created.release();
        // Added first: a component's enabled flag may only change once it sits on an object.
        Component& added = copy->AddComponent(std::unique_ptr<Component>(component));
        added.SetEnabled(c.Enabled());
        map.Add(c, added);
        components.push_back({&c, &added, type});
    }
    for (size_t i = 0; i < source.ChildCount(); ++i) {
        const SceneObject& child = source.Child(i);
        // Below the root a parent is given, so rootOut is not used and may be null.
        if (child.IsLive()) CopyStructure(child, copy, nullptr, map, components);
    }
    return copy;
}

// Needs the complete, sealed map: the first component may refer to one on the last child.
void CopyValues(const std::vector<ComponentPair>& components, const CopyMap& map) {
    for (const ComponentPair& p : components) {
        p.type->ForEachField([&](const FieldInfo& f) {
            void* to = f.AddressIn(*p.copy);
            // Assign before remapping: the assignment brings over the source's references, which
            // would overwrite any already re-pointed.
            f.Type().assign(to, f.AddressIn(*p.source));
            RemapValue(f.Type(), to, map);
        });
    }
}

std::unique_ptr<SceneObject> Clone(const SceneObject& source, CopyMap& map) {
    std::vector<ComponentPair> components;
    std::unique_ptr<SceneObject> root;
    CopyStructure(source, nullptr, &root, map, components);
    map.Seal();
    CopyValues(components, map);
    return root;
}

// Pairs `source` with its `copy` as CopyStructure made it (the same components left out, the
// same children skipped); false when they no longer match.
bool PairStructure(const SceneObject& source, SceneObject& copy, CopyMap& map,
                   std::vector<ComponentPair>& components) {
    map.Add(source, copy);
    map.Add(source.GetTransform(), copy.GetTransform());
    // `at` counts the copy's components and `i` the source's; they drift apart when one was left
    // out. With source [transform, A, unregistered, B] and copy [transform, A, B], B is at i = 3
    // but at = 2.
    size_t at = 1;
    for (size_t i = 1; i < source.ComponentCount(); ++i) {
        const Component& c = source.ComponentAt(i);
        const TypeInfo* type = c.IsLive() ? TypeRegistry::Of(c) : nullptr;
        if (type == nullptr || !type->CanCreate()) continue;
        if (at >= copy.ComponentCount() || TypeRegistry::Of(copy.ComponentAt(at)) != type) return false;
        Component& to = copy.ComponentAt(at++);
        map.Add(c, to);
        components.push_back({&c, &to, type});
    }
    size_t child = 0;
    for (size_t i = 0; i < source.ChildCount(); ++i) {
        if (!source.Child(i).IsLive()) continue;
        if (child >= copy.ChildCount() ||
            !PairStructure(source.Child(i), copy.Child(child++), map, components))
            return false;
    }
    // Anything left over in the copy is a mismatch too, such as a component or child added since
    // it was made.
    return at == copy.ComponentCount() && child == copy.ChildCount();
}

}  // namespace

// Takes over the tree and measures it once. The root must not be null, as it is read at once.
ObjectTemplate::ObjectTemplate(std::unique_ptr<SceneObject> root) : root_(std::move(root)) {
    // Walked with a list of its own: the tree is read-only from here on.
    std::vector<std::pair<const SceneObject*, size_t>> todo{{root_.get(), 1}};
    while (!todo.empty()) {
        // Taken by value, because pop_back destroys the entry.
        const auto [object, level] = todo.back();
        todo.pop_back();
        // The component count includes the transform. A root with one more component and a bare
        // child gives 3 + 2 = 5 objects and a depth of 2.
        objectCount_ += 1 + object->ComponentCount();
        depth_ = std::max(depth_, level);
        for (size_t i = 0; i < object->ChildCount(); ++i)
            todo.push_back({&object->Child(i), level + 1});
    }
}

ObjectTemplate::~ObjectTemplate() = default;

// The platform:: prefix is needed because the member functions of the same name hide the free
// ones.
SceneObject& ObjectTemplate::Instantiate() const { return platform::Instantiate(*root_); }

SceneObject& ObjectTemplate::Instantiate(Scene& scene) const { return platform::Instantiate(*root_, scene); }

SceneObject& ObjectTemplate::Instantiate(SceneObject& parent) const {
    return platform::Instantiate(*root_, parent);
}

std::unique_ptr<SceneObject> CloneDetached(const SceneObject& source) {
    CopyMap map;
    return Clone(source, map);
}

// Pairs the whole tree before assigning anything, so a mismatch leaves the copy's values
// untouched. On a match the copy's own field values are overwritten; names, active flags and
// transforms are not carried over.
void CopyFieldValues(const SceneObject& source, SceneObject& copy) {
    CopyMap map;
    std::vector<ComponentPair> components;
    if (!PairStructure(source, copy, map, components)) return;
    map.Seal();
    CopyValues(components, map);
}

SceneObject& Instantiate(const SceneObject& source) {
    return Instantiate(source, Engine::Get().Scenes().ActiveScene());
}

SceneObject& Instantiate(const SceneObject& source, Scene& scene) {
    return SceneObject::Adopt(CloneDetached(source), scene);
}

SceneObject& Instantiate(const SceneObject& source, SceneObject& parent) {
    // The clone is finished before it is attached, so `parent` may be the source itself or lie
    // below it without the copy walking into its own output.
    return SceneObject::Adopt(CloneDetached(source), parent);
}

namespace {
// Copies the whole object the component sits on, children included, and returns the counterpart of
// that one component. A null `parent` means the active scene.
Component* InstantiateComponent(const Component& component, SceneObject* parent) {
    const TypeInfo* type = TypeRegistry::Of(component);
    // Tested before cloning, so a component that cannot be copied does not leave a copied object
    // behind in the scene.
    if (type == nullptr || !type->CanCreate()) {
        ReportUncopyable(component);
        return nullptr;
    }
    CopyMap map;
    std::unique_ptr<SceneObject> copy = Clone(component.GetSceneObject(), map);
    // The map is keyed by source ids, so the original's id leads to its copy; the pointer stays
    // usable because adoption moves ownership, not the object.
    auto* match = static_cast<Component*>(map.Find(component.Id()));
    if (parent != nullptr) {
        SceneObject::Adopt(std::move(copy), *parent);
    } else {
        SceneObject::Adopt(std::move(copy), Engine::Get().Scenes().ActiveScene());
    }
    return match;
}
}  // namespace

Component* Instantiate(const Component& component) { return InstantiateComponent(component, nullptr); }

Component* Instantiate(const Component& component, SceneObject& parent) {
    return InstantiateComponent(component, &parent);
}

}  // namespace platform
