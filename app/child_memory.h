#pragma once
// `ChildMemory`: what the autoplay bot remembers of the ghosts it has seen, as a young child
// does: which hiding place showed which kind of ghost, for a while. Before each new pair every
// memory fades with a set chance, so the bot now and then opens a hiding place it has seen before,
// or misses a pair it could have made; what it saw last it still knows when it picks the second
// hiding place of a pair.
//
// Places are named by their object's id and kinds by the ghosts' Identifier. Answers come in the
// order the memories were made, so the same memories give the same choices.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/random.h"

namespace gloamward::app {

class ChildMemory {
  public:
    // `fadeChance`: the chance, 0 to 1, that a memory is gone at the next Fade.
    explicit ChildMemory(float fadeChance);

    void Saw(platform::ObjectId place, int32_t kind);
    void Forget(platform::ObjectId place);
    void Clear() { memories_.clear(); }
    // Before each pair: each memory goes with the fade chance, drawn from `random`.
    void Fade(platform::Random& random);

    bool Knows(platform::ObjectId place) const;
    // A remembered place other than `except` that showed `kind`.
    std::optional<platform::ObjectId> PlaceOf(int32_t kind, platform::ObjectId except) const;
    // The first two remembered places that showed one kind.
    std::optional<std::pair<platform::ObjectId, platform::ObjectId>> KnownPair() const;
    size_t Size() const { return memories_.size(); }

  private:
    struct Memory {
        platform::ObjectId place;
        int32_t kind;
    };
    float fadeChance_;
    std::vector<Memory> memories_;  // in the order they were made
};

}  // namespace gloamward::app
