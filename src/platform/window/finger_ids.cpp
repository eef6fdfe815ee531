/*
 * Uses the index of a slot as the finger's number, and finds both known fingers and free slots by
 * scanning the array from the start.
 */
#include "platform/window/finger_ids.h"

namespace platform {

int32_t FingerIds::Press(int64_t device, int64_t finger) {
    // Without this look-up a finger pressed twice would take a second slot, and Release would free
    // only one of them.
    if (const int32_t known = Find(device, finger); known >= 0) return known;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].down) {
            slots_[i] = Slot{true, device, finger};
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t FingerIds::Find(int64_t device, int64_t finger) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.down && slot.device == device && slot.finger == finger) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t FingerIds::Release(int64_t device, int64_t finger) {
    const int32_t known = Find(device, finger);
    if (known >= 0) slots_[static_cast<std::size_t>(known)] = Slot{};
    return known;
}

}  // namespace platform
