#pragma once
// `Object` is the base of everything the engine owns and hands out by weak handle: scene objects,
// components and data assets. Every live object has a slot in one table; a `Ref<T>` names the slot
// and its generation, so a handle to a destroyed object reads as missing, always, and is never a
// dangling pointer (see ref.h).
//
// Objects are used on the main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Identity of an object's slot: index and generation. Zero is "no object".
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNone() const { return generation == 0; }
};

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
    static Object* Resolve(ObjectId id);

  protected:
    void MarkDestroying() { destroying_ = true; }
    // How an object that is neither a scene object nor a component goes away when destroyed
    // (data assets: their owner, the resource cache, decides). By default it only reads as
    // destroyed from then on; its memory stays with its owner.
    virtual void DestroyObject() { MarkDestroying(); }

  private:
    friend class Engine;
    ObjectId id_;
    std::string name_;
    bool destroying_ = false;
};

// Number of live objects (for tests and leak checks).
size_t LiveObjectCount();

}  // namespace platform
