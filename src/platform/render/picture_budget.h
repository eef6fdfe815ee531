#pragma once
// `PictureBudget`: the decoded bytes of all pictures held at once, bounded process-wide, so that
// many pictures within the bound of one (image_decode.h) still cannot take the game's memory.
// A sprite reserves its picture's bytes before decoding it and returns them when it is destroyed.
//
// The bound: the shipped art decodes to about 70 MB in all (every picture of every level held at
// once, as the content check holds them); 512 MB leaves room for seven times that, downloaded
// promotions included, and stays well within the smallest machine we run on.

#include <cstddef>
#include <string>

namespace platform {

class PictureBudget {
  public:
    static constexpr size_t kBytes = size_t{512} * 1024 * 1024;

    // Bytes reserved now by every reservation alive.
    static size_t Reserved();

    // A share of the budget, returned when destroyed or reset. Movable, not copyable.
    class Reservation {
      public:
        Reservation() = default;
        ~Reservation() { Reset(); }
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;

        // Takes `bytes` from the budget (returning what this one held); false with a one-line
        // `error` when the budget has not that much left, and nothing is taken.
        bool Take(size_t bytes, std::string& error);
        void Reset();
        size_t Bytes() const { return bytes_; }

      private:
        size_t bytes_ = 0;
    };
};

}  // namespace platform
