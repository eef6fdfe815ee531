#include "platform/core/object.h"

#include <cassert>
#include <vector>

#include "platform/core/class_name.h"

namespace platform {
namespace {

struct SlotTable {
    std::vector<detail::ObjectSlot> slots{detail::ObjectSlot{}};
    std::vector<uint32_t> free;
    size_t live = 0;

    void Publish() {
        detail::g_objectSlots = detail::ObjectSlotView{slots.data(), static_cast<uint32_t>(slots.size())};
    }
};

// Never destroyed: objects held by other static owners (the resource cache) may outlive every
// static destructor of this file, and their destructors still need their slots.
SlotTable& Table() {
    static SlotTable* table = [] {
        auto* t = new SlotTable;
        t->slots.reserve(1024);
        t->Publish();
        return t;
    }();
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
        t.slots.push_back(detail::ObjectSlot{});
        t.Publish();
    }
    detail::ObjectSlot& slot = t.slots[index];
    slot.object = this;
    slot.live = true;
    id_ = ObjectId{index, slot.generation};
    ++t.live;
}

Object::~Object() {
    SlotTable& t = Table();
    detail::ObjectSlot& slot = t.slots[id_.index];
    assert(slot.object == this);
    if (slot.live) --t.live;
    slot.object = nullptr;
    slot.live = false;
    // A new generation makes every handle to this slot read as missing.
    if (++slot.generation == 0) slot.generation = 1;
    t.free.push_back(id_.index);
}

void Object::MarkDestroying() {
    if (destroying_) return;
    destroying_ = true;
    SlotTable& t = Table();
    t.slots[id_.index].live = false;
    --t.live;
}

int Object::GetInstanceID() const {
    // Slot index (never 0) and the low bits of the generation: unique among live objects, never 0.
    return static_cast<int>((id_.index << 8) | (id_.generation & 0xffu));
}

std::string_view Object::TypeName() const { return RegisteredClassName(*this); }

Object* Object::ResolveInMemory(ObjectId id) {
    const SlotTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const detail::ObjectSlot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t LiveObjectCount() { return Table().live; }

}  // namespace platform
