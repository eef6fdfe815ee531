#pragma once
// `InstanceList<T>`: the enabled instances of one kind of component (colliders now; renderers,
// audio sources, animators and canvases as they come), for the systems that walk or query them.
//
// A kind takes part by deriving from `Listed<Kind>` beside `Component`, and joins from its
// OnEnable and leaves from its OnDisable (which also runs when it is destroyed); the base's
// destructor leaves too, so no entry outlives its component:
//
//   class Collider2D : public Component, public Listed<Collider2D> {
//       void OnEnable() override { JoinInstanceList(); }
//       void OnDisable() override { LeaveInstanceList(); }
//   };
//
// Order: the order in which the instances joined; one that leaves and joins again goes last.
//
// Walking: walk by index over a length read once, `At(i)` answering nullptr for an entry that has
// left, inside a `WalkScope` (or with `ForEach`, which opens one). While a walk is open, leaving
// only empties the entry and joining appends past the length the walk read, so a walk that calls
// out to code that enables, disables or destroys anything visits every instance at most once,
// skips only those that left before their turn, and leaves those that joined meanwhile to the
// next walk. The empty entries are closed up once no walk is open.
//
// Allocation: joining appends to storage that keeps its capacity, so a steady state (instances
// coming and going in numbers seen before) allocates nothing.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

template <class Kind>
class InstanceList;

// The base of a listed kind; see above. `ListedKind` names the list a type's instances are in
// (inherited by subclasses, so FindObjectsOfType<BoxCollider2D> knows to walk Collider2D's list).
template <class Kind>
class Listed {
  public:
    using ListedKind = Kind;

    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

    bool InInstanceList() const { return listIndex_ != kNotListed; }

  protected:
    Listed() = default;
    ~Listed() { LeaveInstanceList(); }

    // Idempotent: joining twice keeps one entry, leaving when not listed does nothing.
    void JoinInstanceList() { InstanceList<Kind>::Enabled().Join(*this); }
    void LeaveInstanceList() {
        if (listIndex_ != kNotListed) InstanceList<Kind>::Enabled().Leave(*this);
    }

  private:
    friend class InstanceList<Kind>;
    static constexpr size_t kNotListed = std::numeric_limits<size_t>::max();
    size_t listIndex_ = kNotListed;  // this instance's entry in the list
    ObjectId listedId_;              // this instance's id, kept for leaving from the destructor
};

template <class Kind>
class InstanceList {
  public:
    // The one list of the kind. Never destroyed: components still alive when the program ends
    // leave it from their destructors.
    static InstanceList& Enabled() {
        static InstanceList* list = new InstanceList;
        return *list;
    }

    // Entries, empty ones included while a walk is open.
    size_t Size() const { return entries_.size(); }
    // The instance at `index`, or nullptr where one has left.
    Kind* At(size_t index) const { return entries_[index].Get(); }
    // Instances in the list (empty entries not counted).
    size_t Count() const { return entries_.size() - holes_; }

    // Keeps the entries where they are while it lives; see the walking rule above.
    class WalkScope {
      public:
        explicit WalkScope(InstanceList& list) : list_(list) { ++list_.walks_; }
        ~WalkScope() {
            if (--list_.walks_ == 0) list_.CloseHoles();
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

      private:
        InstanceList& list_;
    };

    // Calls `visit(Kind&)` for every instance listed when the walk starts and still listed when
    // its turn comes, in list order.
    template <class Visit>
    void ForEach(Visit&& visit) {
        const WalkScope scope(*this);
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (Kind* instance = entries_[i].Get()) visit(*instance);
        }
    }

  private:
    friend class Listed<Kind>;
    InstanceList() { entries_.reserve(256); }

    void Join(Listed<Kind>& member) {
        if (member.listIndex_ != Listed<Kind>::kNotListed) return;
        Kind* instance = static_cast<Kind*>(&member);
        member.listIndex_ = entries_.size();
        member.listedId_ = instance->Id();
        entries_.emplace_back(instance);
    }

    void Leave(Listed<Kind>& member) {
        const size_t index = member.listIndex_;
        member.listIndex_ = Listed<Kind>::kNotListed;
        // An entry that no longer names this member (the list was closed up while the member's
        // handle already read as destroyed) is left alone.
        if (index >= entries_.size() || entries_[index].Id() != member.listedId_) return;
        entries_[index] = {};
        ++holes_;
        if (walks_ == 0) CloseHoles();
    }

    // Closes up the empty entries once they are a good share of the list, keeping the order.
    void CloseHoles() {
        if (holes_ == 0 || holes_ * 4 < entries_.size()) return;
        size_t kept = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Kind* instance = entries_[i].Get();
            if (instance == nullptr) continue;
            static_cast<Listed<Kind>*>(instance)->listIndex_ = kept;
            entries_[kept++] = entries_[i];
        }
        entries_.resize(kept);
        holes_ = 0;
    }

    std::vector<Ref<Kind>> entries_;
    size_t holes_ = 0;  // empty entries
    int walks_ = 0;     // open WalkScopes
};

}  // namespace platform
