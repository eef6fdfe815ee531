#pragma once
// A dynamic bounding volume tree: leaves hold boxes (and the id of what they bound), each inner
// node the union of its two children, kept shallow by rotations as leaves come and go.
// A ray visits O(log n + k) nodes for k boxes it meets. Node storage is recycled through a free
// list, so inserting and removing allocate nothing once the tree has been as big before.

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/aabb.h"

namespace platform {

class BoundsTree {
  public:
    static constexpr int32_t kNone = -1;

    BoundsTree();

    // A new leaf; the returned id stays the leaf's until it is removed.
    int32_t Insert(const Aabb& box, ObjectId user);
    void Remove(int32_t leaf);
    void Clear();

    const Aabb& Box(int32_t leaf) const { return hot_[static_cast<size_t>(leaf)].box; }
    size_t LeafCount() const { return leaves_; }
    int Height() const { return root_ == kNone ? 0 : cold_[static_cast<size_t>(root_)].height; }

    // Calls `visit(ObjectId)` for every leaf whose box `probe` meets, in no particular order.
    // `visit` must not change the tree.
    template <class Visit>
    void Raycast(const RayProbe& probe, Visit&& visit) const {
        if (root_ == kNone) return;
        stack_.clear();
        stack_.push_back(root_);
        while (!stack_.empty()) {
            const auto index = static_cast<size_t>(stack_.back());
            stack_.pop_back();
            const Hot& node = hot_[index];
            if (!probe.Meets(node.box)) continue;
            if (node.child1 == kNone) {
                visit(cold_[index].user);
            } else {
                stack_.push_back(node.child1);
                stack_.push_back(node.child2);
            }
        }
    }

    // Whether every inner node bounds its children and parents, heights and the leaf count agree;
    // for tests. (Rotations keep the height near log2 of the leaf count, not strictly AVL.)
    bool IsSound() const;

  private:
    // A node is split in two: what a query reads (32 bytes, two to a cache line) and the rest.
    struct Hot {
        Aabb box;
        int32_t child1 = kNone;  // kNone for a leaf
        int32_t child2 = kNone;
    };
    struct Cold {
        ObjectId user;           // leaves
        int32_t parent = kNone;  // the next free node while on the free list
        int32_t height = 0;      // leaves 0; -1 while free
    };

    Aabb& BoxOf(int32_t i) { return hot_[static_cast<size_t>(i)].box; }
    int32_t& Child1(int32_t i) { return hot_[static_cast<size_t>(i)].child1; }
    int32_t& Child2(int32_t i) { return hot_[static_cast<size_t>(i)].child2; }
    int32_t& ParentOf(int32_t i) { return cold_[static_cast<size_t>(i)].parent; }
    int32_t& HeightOf(int32_t i) { return cold_[static_cast<size_t>(i)].height; }
    bool IsLeaf(int32_t i) const { return hot_[static_cast<size_t>(i)].child1 == kNone; }
    // Puts `to` where `from` was among `parent`'s children (or at the root).
    void Replace(int32_t parent, int32_t from, int32_t to);

    int32_t Allocate();
    void Free(int32_t node);
    int32_t PickSibling(const Aabb& box) const;
    void RefitUpwards(int32_t from);
    int32_t Balance(int32_t a);
    int32_t SoundHeight(int32_t node, bool& sound) const;

    std::vector<Hot> hot_;
    std::vector<Cold> cold_;
    int32_t root_ = kNone;
    int32_t free_ = kNone;
    size_t leaves_ = 0;
    mutable std::vector<int32_t> stack_;  // a query's scratch; the tree lives on the main thread
};

}  // namespace platform
