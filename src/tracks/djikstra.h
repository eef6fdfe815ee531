#pragma once
// `Djikstra`: a graph of nodes known by outside identifiers (`instanceID`), linked as they are
// added, and the path with the fewest links between two of them (every link counts 1; a
// breadth-first search).
//
// Links are given as outside identifiers and become node indices as soon as both ends are in
// the graph, whatever the order of adding. Which entries of a node's `linkTo` are indices is kept
// beside them (`linkResolved`), because an identifier may well equal some node's index: an entry
// is only ever resolved once, and the search follows resolved entries only. So a link to an
// identifier that is never added is skipped, never read as an index, and a link of a node to its
// own identifier resolves to the node itself, which the search passes over.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvelle::Utils {

class Djikstra {
  public:
    struct Node {
        Node(int32_t instanceID, int32_t id, const std::vector<int32_t>& linkTo);

        int32_t instanceID;              // the outside identifier the node was added with
        bool allLink = false;            // not used by the search
        int32_t distanceValue = -1;      // links from the start of the last search
        int32_t nodeFromID = 0;          // the previous node on the best path of the last search; -1: none
        std::vector<int32_t> linkTo;     // node indices where resolved, outside identifiers until then
        int32_t id;                      // the node's index in the graph
        std::vector<char> linkResolved;  // per entry of linkTo: whether it is a node index
    };

    Djikstra() = default;

    // Adds a node linked to the identifiers `linkTo`; returns its index (the number of nodes
    // added before it). Resolves the new node's links to nodes already added (the first matching
    // entry for each), the older nodes' links to the new one (every matching entry), and its links
    // to itself.
    int32_t AddNode(int32_t instanceID, const std::vector<int32_t>& linkTo);
    // Moves the nodes added since the last caching to the searchable graph, in order.
    void CacheDatas();
    // The fewest-links path as node indices from `to` back to `from`; `to` alone when `to` cannot
    // be reached (or either index is not a node of the graph).
    std::vector<int32_t> ShortestPath(int32_t from, int32_t to);
    // When `from`'s distance + 1 is below `to`'s: sets it, makes `from` the previous node of `to`
    // and answers true. False for indices outside the cached graph.
    bool UpdateDistance(int32_t from, int32_t to);
    // The linked node of `from` with the smallest distance (the first on ties), over resolved
    // links; -1 when `from` has none or is not a cached node.
    int32_t ClosesetNode(int32_t from);
    // One step of AddNode between the node being added (`instanceID`, index `trueID`, its link
    // list `linkTo` with its `linkResolved` flags) and the node `toUpdate` already added.
    static void UdpateNodeConnections(Node& toUpdate, int32_t instanceID, int32_t trueID,
                                      std::vector<int32_t>& linkTo, std::vector<char>& linkResolved);

  private:
    bool IsNode(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < _nodes.size(); }

    std::vector<Node> _unCachedNodes;  // added since the last caching
    std::vector<Node> _nodes;          // the cached nodes; index = id
    bool editSinceCached = false;
};

}  // namespace Orvelle::Utils
