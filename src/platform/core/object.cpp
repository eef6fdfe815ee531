#include "platform/core/object.h"

#include <cassert>
#include <vector>

#include "platform/core/class_name.h"

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never used, so that ObjectId{} means "none".
struct SlotTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free;
    size_t live = 0;
};

// Never destroyed: objects held by other static owners (the resource cache) may outlive every
// static destructor of this file, and their destructors still need their slots.
SlotTable& Table() {
    static SlotTable* table = new SlotTable;
    return *table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    id_ = ObjectId{index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& slot = t.slots[id_.index];
    assert(slot.object == this);
    slot.object = nullptr;
    // A new generation makes every handle to this slot read as missing.
    if (++slot.generation == 0) slot.generation = 1;
    t.free.push_back(id_.index);
    --t.live;
}

int Object::GetInstanceID() const {
    // Slot index (never 0) and the low bits of the generation: unique among live objects, never 0.
    return static_cast<int>((id_.index << 8) | (id_.generation & 0xffu));
}

std::string_view Object::TypeName() const { return RegisteredClassName(*this); }

Object* Object::Resolve(ObjectId id) {
    if (id.IsNone()) return nullptr;
    SlotTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    if (slot.generation != id.generation || slot.object == nullptr) return nullptr;
    return slot.object->IsLive() ? slot.object : nullptr;
}

size_t LiveObjectCount() { return Table().live; }

}  // namespace platform
