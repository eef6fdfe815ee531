#pragma once
// `FingerIds`: touch devices name a finger by a large number that may differ on every touch (and
// the same number on two devices is two fingers); the input state wants small ones that stay the
// same while a finger is down (input_backend.h). Each finger gets the lowest number not held by
// another finger that is down, and gives it back when it goes up.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class FingerIds {
  public:
    // Fingers down at once that get a number; one more is ignored until it goes up.
    static constexpr int kCapacity = 16;

    // The number of a finger going down (its own when it is down already); -1 when kCapacity
    // fingers are down.
    int32_t Press(int64_t device, int64_t finger);
    // The number of a finger that is down; -1 for one that is not.
    int32_t Find(int64_t device, int64_t finger) const;
    // Frees the number of a finger going up and answers it; -1 for one that was not down.
    int32_t Release(int64_t device, int64_t finger);
    // Whether the finger numbered `id` is down.
    bool IsDown(int32_t id) const {
        return id >= 0 && id < kCapacity && slots_[static_cast<std::size_t>(id)].down;
    }
    // Every finger up.
    void Clear() { slots_ = {}; }

  private:
    struct Slot {
        bool down = false;
        int64_t device = 0;
        int64_t finger = 0;
    };
    std::array<Slot, kCapacity> slots_{};  // a finger's number is its index
};

}  // namespace platform
