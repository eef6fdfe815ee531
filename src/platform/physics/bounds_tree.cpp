#include "platform/physics/bounds_tree.h"

#include <algorithm>

namespace platform {

BoundsTree::BoundsTree() {
    nodes_.reserve(256);
    stack_.reserve(64);
}

int32_t BoundsTree::Allocate() {
    if (free_ == kNone) {
        nodes_.push_back(Node{});
        return static_cast<int32_t>(nodes_.size() - 1);
    }
    const int32_t node = free_;
    free_ = nodes_[static_cast<size_t>(node)].parent;
    nodes_[static_cast<size_t>(node)] = Node{};
    return node;
}

void BoundsTree::Free(int32_t node) {
    Node& n = nodes_[static_cast<size_t>(node)];
    n.height = -1;
    n.child1 = n.child2 = kNone;
    n.parent = free_;
    free_ = node;
}

void BoundsTree::Clear() {
    nodes_.clear();
    root_ = kNone;
    free_ = kNone;
    leaves_ = 0;
}

int32_t BoundsTree::Insert(const Aabb& box, ObjectId user) {
    const int32_t leaf = Allocate();
    nodes_[static_cast<size_t>(leaf)].box = box;
    nodes_[static_cast<size_t>(leaf)].user = user;
    ++leaves_;
    if (root_ == kNone) {
        root_ = leaf;
        return leaf;
    }

    const int32_t sibling = PickSibling(box);
    const int32_t oldParent = nodes_[static_cast<size_t>(sibling)].parent;
    const int32_t parent = Allocate();  // may move the nodes: no references held across it
    Node& p = nodes_[static_cast<size_t>(parent)];
    p.parent = oldParent;
    p.box = Aabb::Union(box, nodes_[static_cast<size_t>(sibling)].box);
    p.height = nodes_[static_cast<size_t>(sibling)].height + 1;
    p.child1 = sibling;
    p.child2 = leaf;
    nodes_[static_cast<size_t>(sibling)].parent = parent;
    nodes_[static_cast<size_t>(leaf)].parent = parent;
    if (oldParent == kNone) {
        root_ = parent;
    } else {
        Node& op = nodes_[static_cast<size_t>(oldParent)];
        (op.child1 == sibling ? op.child1 : op.child2) = parent;
    }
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
    const int32_t parent = nodes_[static_cast<size_t>(leaf)].parent;
    const Node& p = nodes_[static_cast<size_t>(parent)];
    const int32_t grand = p.parent;
    const int32_t sibling = p.child1 == leaf ? p.child2 : p.child1;
    if (grand == kNone) {
        root_ = sibling;
        nodes_[static_cast<size_t>(sibling)].parent = kNone;
    } else {
        Node& g = nodes_[static_cast<size_t>(grand)];
        (g.child1 == parent ? g.child1 : g.child2) = sibling;
        nodes_[static_cast<size_t>(sibling)].parent = grand;
    }
    Free(parent);
    Free(leaf);
    if (grand != kNone) RefitUpwards(grand);
}

// Descends towards the node beside which the new box adds the least cost: a new parent costs the
// union's area, and going further down costs every node passed the growth of its box.
int32_t BoundsTree::PickSibling(const Aabb& box) const {
    int32_t index = root_;
    while (!nodes_[static_cast<size_t>(index)].IsLeaf()) {
        const Node& node = nodes_[static_cast<size_t>(index)];
        const float area = node.box.Cost();
        const float combined = Aabb::Union(node.box, box).Cost();
        const float here = 2.0f * combined;
        const float inherited = 2.0f * (combined - area);
        auto descend = [&](int32_t child) {
            const Node& c = nodes_[static_cast<size_t>(child)];
            const float joined = Aabb::Union(box, c.box).Cost();
            return (c.IsLeaf() ? joined : joined - c.box.Cost()) + inherited;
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
        index = Balance(index);
        Node& node = nodes_[static_cast<size_t>(index)];
        const Node& c1 = nodes_[static_cast<size_t>(node.child1)];
        const Node& c2 = nodes_[static_cast<size_t>(node.child2)];
        node.height = 1 + std::max(c1.height, c2.height);
        node.box = Aabb::Union(c1.box, c2.box);
        index = node.parent;
    }
}

// When one child of `a` is more than one level taller than the other, the taller child takes a's
// place and a takes the taller child's shorter child; returns the node now at a's place.
int32_t BoundsTree::Balance(int32_t ia) {
    Node& a = nodes_[static_cast<size_t>(ia)];
    if (a.IsLeaf() || a.height < 2) return ia;
    const int32_t ib = a.child1;
    const int32_t ic = a.child2;
    Node& b = nodes_[static_cast<size_t>(ib)];
    Node& c = nodes_[static_cast<size_t>(ic)];
    const int32_t balance = c.height - b.height;
    if (balance >= -1 && balance <= 1) return ia;

    // `up` (the taller child) rises; `stay` is a's other child.
    const bool cRises = balance > 1;
    const int32_t iup = cRises ? ic : ib;
    Node& up = cRises ? c : b;
    Node& stay = cRises ? b : c;
    const int32_t if_ = up.child1;
    const int32_t ig = up.child2;
    Node& f = nodes_[static_cast<size_t>(if_)];
    Node& g = nodes_[static_cast<size_t>(ig)];

    up.child1 = ia;
    up.parent = a.parent;
    a.parent = iup;
    if (up.parent == kNone) {
        root_ = iup;
    } else {
        Node& above = nodes_[static_cast<size_t>(up.parent)];
        (above.child1 == ia ? above.child1 : above.child2) = iup;
    }

    // The taller of up's children stays with up; the shorter goes to a, in up's old slot.
    const bool fTaller = f.height > g.height;
    const int32_t ikeep = fTaller ? if_ : ig;
    const int32_t igive = fTaller ? ig : if_;
    Node& keep = fTaller ? f : g;
    Node& give = fTaller ? g : f;
    up.child2 = ikeep;
    (cRises ? a.child2 : a.child1) = igive;
    give.parent = ia;
    a.box = Aabb::Union(stay.box, give.box);
    a.height = 1 + std::max(stay.height, give.height);
    up.box = Aabb::Union(a.box, keep.box);
    up.height = 1 + std::max(a.height, keep.height);
    return iup;
}

int32_t BoundsTree::SoundHeight(int32_t index, bool& sound) const {
    const Node& node = nodes_[static_cast<size_t>(index)];
    if (node.IsLeaf()) {
        if (node.height != 0) sound = false;
        return 0;
    }
    const Node& c1 = nodes_[static_cast<size_t>(node.child1)];
    const Node& c2 = nodes_[static_cast<size_t>(node.child2)];
    if (c1.parent != index || c2.parent != index) sound = false;
    if (!node.box.Contains(c1.box) || !node.box.Contains(c2.box)) sound = false;
    const int32_t h1 = SoundHeight(node.child1, sound);
    const int32_t h2 = SoundHeight(node.child2, sound);
    if (node.height != 1 + std::max(h1, h2)) sound = false;
    return node.height;
}

bool BoundsTree::IsSound() const {
    if (root_ == kNone) return leaves_ == 0;
    bool sound = nodes_[static_cast<size_t>(root_)].parent == kNone;
    size_t leaves = 0;
    for (const Node& node : nodes_) {
        if (node.height == 0) ++leaves;
    }
    if (leaves != leaves_) sound = false;
    SoundHeight(root_, sound);
    return sound;
}

}  // namespace platform
