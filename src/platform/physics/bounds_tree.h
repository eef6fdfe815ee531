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

    const Aabb& Box(int32_t leaf) const { return nodes_[static_cast<size_t>(leaf)].box; }
    size_t LeafCount() const { return leaves_; }
    int Height() const { return root_ == kNone ? 0 : nodes_[static_cast<size_t>(root_)].height; }

    // Calls `visit(ObjectId)` for every leaf whose box `probe` meets, in no particular order.
    // `visit` must not change the tree.
    template <class Visit>
    void Raycast(const RayProbe& probe, Visit&& visit) const {
        if (root_ == kNone) return;
        stack_.clear();
        stack_.push_back(root_);
        while (!stack_.empty()) {
            const Node& node = nodes_[static_cast<size_t>(stack_.back())];
            stack_.pop_back();
            if (!probe.Meets(node.box)) continue;
            if (node.IsLeaf()) {
                visit(node.user);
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
    struct Node {
        Aabb box;
        ObjectId user;
        int32_t parent = kNone;  // the next free node while on the free list
        int32_t child1 = kNone;
        int32_t child2 = kNone;
        int32_t height = 0;  // leaves 0; -1 while free
        bool IsLeaf() const { return child1 == kNone; }
    };

    int32_t Allocate();
    void Free(int32_t node);
    int32_t PickSibling(const Aabb& box) const;
    void RefitUpwards(int32_t from);
    int32_t Balance(int32_t a);
    int32_t SoundHeight(int32_t node, bool& sound) const;

    std::vector<Node> nodes_;
    int32_t root_ = kNone;
    int32_t free_ = kNone;
    size_t leaves_ = 0;
    mutable std::vector<int32_t> stack_;  // a query's scratch; the tree lives on the main thread
};

}  // namespace platform
