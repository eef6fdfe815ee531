/*
 * Builds a directed graph one node at a time and finds fewest-links paths in it. AddNode puts a
 * node on a waiting list and swaps identifiers for indices on both sides. ShortestPath first has
 * CacheDatas move waiting nodes to the searchable list, then spreads out from the start through
 * UpdateDistance and reads the path back over `nodeFromID`. Distances and predecessors are stored
 * in the nodes themselves, so a search overwrites the results of the one before, and ClosesetNode
 * compares whatever distances are there.
 */
#include "tracks/djikstra.h"

#include <climits>
#include <utility>

namespace Orvelle::Utils {

Djikstra::Node::Node(int32_t instanceID, int32_t id, const std::vector<int32_t>& linkTo)
    : instanceID(instanceID), linkTo(linkTo), id(id), linkResolved(linkTo.size(), 0) {}

int32_t Djikstra::AddNode(int32_t instanceID, const std::vector<int32_t>& linkTo) {
    editSinceCached = true;
    // Counts both lists because CacheDatas appends the waiting nodes behind the cached ones: with
    // 3 cached and 2 waiting, the new node gets 5, which is its later position in `_nodes`.
    const auto index = static_cast<int32_t>(_unCachedNodes.size() + _nodes.size());
    Node added(instanceID, index, linkTo);
    // Waiting nodes are matched first, so when a waiting and a cached node share an identifier, a
    // single link to it resolves to the waiting one.
    for (Node& other : _unCachedNodes)
        UdpateNodeConnections(other, instanceID, index, added.linkTo, added.linkResolved);
    for (Node& other : _nodes)
        UdpateNodeConnections(other, instanceID, index, added.linkTo, added.linkResolved);
    for (size_t k = 0; k < added.linkTo.size(); ++k) {
        if (!added.linkResolved[k] && added.linkTo[k] == instanceID) {
            added.linkTo[k] = index;
            added.linkResolved[k] = 1;
        }
    }
    _unCachedNodes.push_back(std::move(added));
    return index;
}

void Djikstra::UdpateNodeConnections(Node& toUpdate, int32_t instanceID, int32_t trueID,
                                     std::vector<int32_t>& linkTo, std::vector<char>& linkResolved) {
    for (size_t k = 0; k < linkTo.size(); ++k) {
        if (!linkResolved[k] && linkTo[k] == toUpdate.instanceID) {
            linkTo[k] = toUpdate.id;
            linkResolved[k] = 1;
            // One entry per older node: with links {7, 7} and two older nodes both known as 7,
            // each of them takes one entry.
            break;
        }
    }
    for (size_t k = 0; k < toUpdate.linkTo.size(); ++k) {
        if (!toUpdate.linkResolved[k] && toUpdate.linkTo[k] == instanceID) {
            toUpdate.linkTo[k] = trueID;
            toUpdate.linkResolved[k] = 1;
        }
    }
}

void Djikstra::CacheDatas() {
    for (Node& node : _unCachedNodes)
        _nodes.push_back(std::move(node));
    _unCachedNodes.clear();
    editSinceCached = false;
}

bool Djikstra::UpdateDistance(int32_t from, int32_t to) {
    if (!IsNode(from) || !IsNode(to)) return false;
    const Node& source = _nodes[static_cast<size_t>(from)];
    Node& target = _nodes[static_cast<size_t>(to)];
    // The INT_MAX test keeps an unreached source from overflowing in the addition.
    if (source.distanceValue == INT_MAX || source.distanceValue + 1 >= target.distanceValue) return false;
    target.distanceValue = source.distanceValue + 1;
    target.nodeFromID = from;
    return true;
}

int32_t Djikstra::ClosesetNode(int32_t from) {
    if (!IsNode(from)) return -1;
    const Node& node = _nodes[static_cast<size_t>(from)];
    int32_t closest = -1;
    for (size_t k = 0; k < node.linkTo.size(); ++k) {
        const int32_t linked = node.linkTo[k];
        if (!node.linkResolved[k] || !IsNode(linked)) continue;
        if (closest < 0 || _nodes[static_cast<size_t>(linked)].distanceValue <
                               _nodes[static_cast<size_t>(closest)].distanceValue)
            closest = linked;
    }
    return closest;
}

std::vector<int32_t> Djikstra::ShortestPath(int32_t from, int32_t to) {
    if (editSinceCached) CacheDatas();
    for (Node& node : _nodes) {
        node.distanceValue = INT_MAX;
        node.nodeFromID = -1;
    }
    if (IsNode(from) && IsNode(to)) {
        _nodes[static_cast<size_t>(from)].distanceValue = 0;
        std::vector<int32_t> queue{from};  // first in, first out: read from `head` on
        for (size_t head = 0; head < queue.size(); ++head) {
            const int32_t n = queue[head];
            // By index: `queue` grows below, `_nodes` does not change during a search.
            for (size_t k = 0; k < _nodes[static_cast<size_t>(n)].linkTo.size(); ++k) {
                const Node& node = _nodes[static_cast<size_t>(n)];
                if (!node.linkResolved[k]) continue;  // an identifier never added
                const int32_t m = node.linkTo[k];
                // Nodes leave the queue in order of rising distance, so the first distance a node
                // gets is its smallest. It is therefore queued once at most, and the search ends
                // on cyclic graphs too.
                if (UpdateDistance(n, m)) queue.push_back(m);
            }
        }
    }
    std::vector<int32_t> result{to};
    if (!IsNode(to)) return result;
    // The start keeps -1 because nothing improves on its distance of 0, which ends the walk. For
    // links 0 to 1 to 2, a search from 0 to 2 gives {2, 1, 0}.
    for (int32_t previous = _nodes[static_cast<size_t>(to)].nodeFromID; previous >= 0;
         previous = _nodes[static_cast<size_t>(previous)].nodeFromID)
        result.push_back(previous);
    return result;
}

}  // namespace Orvelle::Utils
