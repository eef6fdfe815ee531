#pragma once
// `Object` is the base of everything the engine owns and hands out by weak handle: scene objects,
// components and data assets. Every object has a slot in one table; a `Ref<T>` names the slot
// and its generation, so a handle to a destroyed object reads as missing, always, and is never a
// dangling pointer (see ref.h).
//
// An object stops resolving the moment its destruction begins, before any of its destroy hooks
// run: a hook that looks itself or its object up again finds nothing, and destroying it a second
// time does nothing. Its memory stays until the engine releases it (engine.h).
//
// Objects are used on the main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Object;

// Identity of an object's slot: index and generation. Zero is "no object".
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNone() const { return generation == 0; }
};

namespace detail {
// Internal to object.cpp and Object::Resolve. Slot 0 is never handed out and generations are
// never 0, so ObjectId{} matches no slot. `live` goes false when destruction begins; a new
// generation is taken when the memory goes.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool live = false;
};
// The table as the inline lookup sees it; object.cpp keeps it current as the table grows.
struct ObjectSlotView {
    const ObjectSlot* slots = nullptr;
    uint32_t count = 0;
};
inline ObjectSlotView g_objectSlots;
}  // namespace detail

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // The identity hash: unique among live objects, never 0.
    int GetInstanceID() const;
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

    // False once destruction has begun (the object is still in memory during its destroy hooks).
    bool IsLive() const { return !destroying_; }
    // The full class name, e.g. "Orvelle.Gloamward.ObjectGhost": by default the name registered
    // with GW_REFLECT for the exact dynamic type (class_name.h); empty for unregistered types.
    virtual std::string_view TypeName() const;

    // The live object in a slot, or nullptr.
    static Object* Resolve(ObjectId id) {
        const detail::ObjectSlotView table = detail::g_objectSlots;
        if (id.index >= table.count) return nullptr;
        const detail::ObjectSlot& slot = table.slots[id.index];
        return slot.generation == id.generation && slot.live ? slot.object : nullptr;
    }

  protected:
    // Destruction has begun: from now on the object reads as destroyed everywhere.
    void MarkDestroying();
    // How an object that is neither a scene object nor a component goes away when destroyed
    // (data assets: their owner, the resource cache, decides). By default it only reads as
    // destroyed from then on; its memory stays with its owner.
    virtual void DestroyObject() { MarkDestroying(); }

  private:
    friend class Engine;
    // The object in a slot while it is in memory, destroyed or not: for the engine, which frees
    // destroyed objects later and must not touch one that already went with its parent.
    static Object* ResolveInMemory(ObjectId id);

    ObjectId id_;
    std::string name_;
    bool destroying_ = false;
};

// Number of live objects, not counting those whose destruction has begun (for tests and leak
// checks).
size_t LiveObjectCount();

}  // namespace platform
