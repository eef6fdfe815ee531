#pragma once
// `FiringGuard`: refuses a firing that is already in progress for the same target and id.
//
// Authored interactions may fire each other, or themselves, with no delay: A's entry fires B, and
// B's fires A. Followed as written, that recursion never ends and takes the stack with it. So
// every firing that runs authored entries (a trigger interaction's id, an interaction container's
// play) holds a guard for its target and id while it runs, and a firing of the same pair nested
// inside it is refused: it does nothing. The first refusal of a pair is logged, naming the
// target's object path and the id; later ones are not, so a chain fired again and again (each
// frame, each tap) writes one line, not one per firing.
//
// Only what is in progress is refused: a delayed firing runs after the one that started it has
// ended, and the same id on another target is another firing.
//
// Main thread only. Entering and leaving allocate nothing once the stack has grown to the deepest
// chain seen; the id is held by view, so the caller keeps its string alive while the guard lives.

#include <string_view>

#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools {

class FiringGuard {
  public:
    // Enters the firing of `id` on `target`, which stands on `where`; `what` names the firing in
    // the log line ("fire", "play").
    FiringGuard(platform::ObjectId target, std::string_view id, const platform::SceneObject& where,
                std::string_view what);
    ~FiringGuard();
    FiringGuard(const FiringGuard&) = delete;
    FiringGuard& operator=(const FiringGuard&) = delete;

    // False when the same firing was already in progress: the caller does nothing.
    explicit operator bool() const { return entered_; }

  private:
    bool entered_ = false;
};

}  // namespace Orvelle::Tools
