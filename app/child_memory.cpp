/*
 * Keeps a small list of which place showed which kind, at most one entry per place, and answers by
 * scanning it from the oldest entry on.
 */
#include "child_memory.h"

#include <algorithm>

namespace gloamward::app {

ChildMemory::ChildMemory(float fadeChance) : fadeChance_(std::clamp(fadeChance, 0.0f, 1.0f)) {
    memories_.reserve(16);
}

void ChildMemory::Saw(platform::ObjectId place, int32_t kind) {
    // Removing the old entry first moves a place seen again to the end and keeps it single, so
    // KnownPair cannot pair a place with itself.
    Forget(place);
    memories_.push_back(Memory{place, kind});
}

void ChildMemory::Forget(platform::ObjectId place) {
    std::erase_if(memories_, [place](const Memory& m) { return m.place == place; });
}

void ChildMemory::Fade(platform::Random& random) {
    // One draw per memory, in order, whatever the outcome: the same memories use the same draws.
    std::erase_if(memories_, [this, &random](const Memory&) { return random.Value() < fadeChance_; });
}

bool ChildMemory::Knows(platform::ObjectId place) const {
    return std::any_of(memories_.begin(), memories_.end(),
                       [place](const Memory& m) { return m.place == place; });
}

std::optional<platform::ObjectId> ChildMemory::PlaceOf(int32_t kind, platform::ObjectId except) const {
    for (const Memory& m : memories_) {
        if (m.kind == kind && !(m.place == except)) return m.place;
    }
    return std::nullopt;
}

std::optional<std::pair<platform::ObjectId, platform::ObjectId>> ChildMemory::KnownPair() const {
    for (size_t i = 0; i < memories_.size(); ++i) {
        // Starting after i compares two different entries. For kinds 3, 5, 5, 3 the result is the
        // first and fourth places, because the oldest entry with a partner wins.
        for (size_t j = i + 1; j < memories_.size(); ++j) {
            if (memories_[i].kind == memories_[j].kind)
                return std::pair{memories_[i].place, memories_[j].place};
        }
    }
    return std::nullopt;
}

}  // namespace gloamward::app
