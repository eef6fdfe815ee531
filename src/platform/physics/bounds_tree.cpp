/*
 * Maintains a binary tree of boxes in two parallel arrays, where one index names the same node in
 * both hot_ and cold_. Insertion picks a sibling, puts a new parent above it and the leaf, then
 * walks to the root refitting boxes and heights and rotating where one side is too tall. Removal
 * lets the sibling take the parent's place and walks up the same way. Freed nodes are chained for
 * Allocate to use before it grows the arrays.
 */
#include "platform/physics/bounds_tree.h"

#include <algorithm>

namespace platform {

BoundsTree::BoundsTree() {
    hot_.reserve(256);
    cold_.reserve(256);
    stack_.reserve(64);
}

int32_t BoundsTree::Allocate() {
    if (free_ == kNone) {
        hot_.push_back(Hot{});
        cold_.push_back(Cold{});
        return static_cast<int32_t>(hot_.size() - 1);
    }
    const int32_t node = free_;
    // The link to the next free node sits in the parent field, so it is read before the reset
    // below wipes it.
    free_ = ParentOf(node);
    hot_[static_cast<size_t>(node)] = Hot{};
    cold_[static_cast<size_t>(node)] = Cold{};
    return node;
}

void BoundsTree::Free(int32_t node) {
    Child1(node) = Child2(node) = kNone;
    // Height -1 keeps the node out of IsSound's count, which takes every height of 0 for a leaf.
    HeightOf(node) = -1;
    ParentOf(node) = free_;
    free_ = node;
}

// Leaf ids handed out earlier mean nothing after this. The free list goes with the arrays, since
// its indices would point past their end.
void BoundsTree::Clear() {
    hot_.clear();
    cold_.clear();
    root_ = kNone;
    free_ = kNone;
    leaves_ = 0;
}

void BoundsTree::Replace(int32_t parent, int32_t from, int32_t to) {
    if (parent == kNone) {
        root_ = to;
    } else {
        (Child1(parent) == from ? Child1(parent) : Child2(parent)) = to;
    }
}

int32_t BoundsTree::Insert(const Aabb& box, ObjectId user) {
    const int32_t leaf = Allocate();
    BoxOf(leaf) = box;
    cold_[static_cast<size_t>(leaf)].user = user;
    ++leaves_;
    if (root_ == kNone) {
        root_ = leaf;
        return leaf;
    }

    const int32_t sibling = PickSibling(box);
    const int32_t oldParent = ParentOf(sibling);
    const int32_t parent = Allocate();  // may move the nodes: no references held across it
    ParentOf(parent) = oldParent;
    BoxOf(parent) = Aabb::Union(box, BoxOf(sibling));
    HeightOf(parent) = HeightOf(sibling) + 1;
    Child1(parent) = sibling;
    Child2(parent) = leaf;
    ParentOf(sibling) = parent;
    ParentOf(leaf) = parent;
    Replace(oldParent, sibling, parent);
    RefitUpwards(parent);
    return leaf;
}

void BoundsTree::Remove(int32_t leaf) {
    --leaves_;
    if (leaf == root_) {
        root_ = kNone;
        Free(leaf);
        return;
    }
    // An inner node has exactly two children, so the parent left with one goes too and the sibling
    // moves up a level.
    const int32_t parent = ParentOf(leaf);
    const int32_t grand = ParentOf(parent);
    const int32_t sibling = Child1(parent) == leaf ? Child2(parent) : Child1(parent);
    Replace(grand, parent, sibling);
    ParentOf(sibling) = grand;
    Free(parent);
    Free(leaf);
    if (grand != kNone) RefitUpwards(grand);
}

// Descends towards the node beside which the new box adds the least cost: a new parent costs the
// union's area, and going further down costs every node passed the growth of its box.
int32_t BoundsTree::PickSibling(const Aabb& box) const {
    int32_t index = root_;
    while (!IsLeaf(index)) {
        const Hot& node = hot_[static_cast<size_t>(index)];
        const float area = node.box.Cost();
        const float combined = Aabb::Union(node.box, box).Cost();
        // If the node costs 10 and its union with the box 12, stopping here costs 24 and going on
        // inherits 4; a leaf child whose union costs 9 comes to 13, so the descent continues.
        const float here = 2.0f * combined;
        const float inherited = 2.0f * (combined - area);
        auto descend = [&](int32_t child) {
            const Aabb& childBox = hot_[static_cast<size_t>(child)].box;
            const float joined = Aabb::Union(box, childBox).Cost();
            return (IsLeaf(child) ? joined : joined - childBox.Cost()) + inherited;
        };
        const float cost1 = descend(node.child1);
        const float cost2 = descend(node.child2);
        if (here < cost1 && here < cost2) break;
        index = cost1 < cost2 ? node.child1 : node.child2;
    }
    return index;
}

void BoundsTree::RefitUpwards(int32_t from) {
    for (int32_t index = from; index != kNone;) {
        // The children's heights are already right, as the walk comes from below. Balance may put
        // another node in this place, so the lines after it use the index it returns.
        index = Balance(index);
        const int32_t c1 = Child1(index);
        const int32_t c2 = Child2(index);
        HeightOf(index) = 1 + std::max(HeightOf(c1), HeightOf(c2));
        BoxOf(index) = Aabb::Union(BoxOf(c1), BoxOf(c2));
        index = ParentOf(index);
    }
}

// When one child of `a` is more than one level taller than the other, the taller child (`up`)
// takes a's place with a as its first child, and a takes the shorter of up's children in up's old
// slot; returns the node now at a's place.
int32_t BoundsTree::Balance(int32_t a) {
    if (IsLeaf(a) || HeightOf(a) < 2) return a;
    const int32_t b = Child1(a);
    const int32_t c = Child2(a);
    const int32_t balance = HeightOf(c) - HeightOf(b);
    if (balance >= -1 && balance <= 1) return a;

    const bool cRises = balance > 1;
    const int32_t up = cRises ? c : b;
    const int32_t stay = cRises ? b : c;
    const int32_t f = Child1(up);
    const int32_t g = Child2(up);

    Child1(up) = a;
    // The parent of a is copied before the next line overwrites it; Replace then finds it through
    // up, or sets the root when it is kNone.
    ParentOf(up) = ParentOf(a);
    ParentOf(a) = up;
    Replace(ParentOf(up), a, up);

    // Keeping the taller grandchild high is what lowers the subtree: with b at height 0, c at 2, f
    // at 1 and g at 0, a takes g and drops to 1, and c ends at 2 where a would have been 3.
    const bool fTaller = HeightOf(f) > HeightOf(g);
    const int32_t keep = fTaller ? f : g;
    const int32_t give = fTaller ? g : f;
    Child2(up) = keep;
    (cRises ? Child2(a) : Child1(a)) = give;
    ParentOf(give) = a;
    // a is refitted before up, whose box and height now include a's.
    BoxOf(a) = Aabb::Union(BoxOf(stay), BoxOf(give));
    HeightOf(a) = 1 + std::max(HeightOf(stay), HeightOf(give));
    BoxOf(up) = Aabb::Union(BoxOf(a), BoxOf(keep));
    HeightOf(up) = 1 + std::max(HeightOf(a), HeightOf(keep));
    return up;
}

int32_t BoundsTree::SoundHeight(int32_t index, bool& sound) const {
    const Cold& node = cold_[static_cast<size_t>(index)];
    if (IsLeaf(index)) {
        if (node.height != 0) sound = false;
        return 0;
    }
    const Hot& hot = hot_[static_cast<size_t>(index)];
    for (const int32_t child : {hot.child1, hot.child2}) {
        if (cold_[static_cast<size_t>(child)].parent != index) sound = false;
        // No tolerance is needed, because a union copies its coordinates from the children
        // unchanged.
        if (!hot.box.Contains(hot_[static_cast<size_t>(child)].box)) sound = false;
    }
    const int32_t h1 = SoundHeight(hot.child1, sound);
    const int32_t h2 = SoundHeight(hot.child2, sound);
    if (node.height != 1 + std::max(h1, h2)) sound = false;
    return node.height;
}

bool BoundsTree::IsSound() const {
    if (root_ == kNone) return leaves_ == 0;
    bool sound = cold_[static_cast<size_t>(root_)].parent == kNone;
    size_t leaves = 0;
    for (const Cold& node : cold_) {
        if (node.height == 0) ++leaves;
    }
    if (leaves != leaves_) sound = false;
    SoundHeight(root_, sound);
    return sound;
}

}  // namespace platform
