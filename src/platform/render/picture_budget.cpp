/*
 * Keeps one count of reserved bytes, raised by Take and lowered by Reset. A move hands the share
 * over and leaves zero behind, so no byte is returned twice.
 */
#include "platform/render/picture_budget.h"

#include <utility>

namespace platform {
namespace {

size_t reserved = 0;  // pictures are decoded and freed on the main thread

// Rounds up, so a single byte shows as 1 MB.
std::string Megabytes(size_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

size_t PictureBudget::Reserved() { return reserved; }

PictureBudget::Reservation::Reservation(Reservation&& other) noexcept
    : bytes_(std::exchange(other.bytes_, 0)) {}

PictureBudget::Reservation& PictureBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        Reset();
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

bool PictureBudget::Reservation::Take(size_t bytes, std::string& error) {
    // The old share goes first, so a refused Take leaves nothing held. Subtracting in the test
    // below avoids overflow from a huge `bytes`.
    Reset();
    if (bytes > kBytes - reserved) {
        error = "its " + Megabytes(bytes) + " of pixels would pass the " + Megabytes(kBytes) +
                " that all pictures loaded at once may take (" + Megabytes(reserved) + " are taken)";
        return false;
    }
    reserved += bytes;
    bytes_ = bytes;
    return true;
}

void PictureBudget::Reservation::Reset() { reserved -= std::exchange(bytes_, 0); }

}  // namespace platform
