#include "tracks/djikstra.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "param_names.h"
#include "tracks/priority_queue.h"

using Orvelle::Tools::IPrioritizable;
using Orvelle::Tools::PriorityQueue;
using Orvelle::Utils::Djikstra;

namespace {

struct Added {
    int32_t instanceID;
    std::vector<int32_t> linkTo;
};

struct GraphCase {
    std::string name;
    std::vector<Added> nodes;  // added in this order: node k gets index k
    int32_t from;
    int32_t to;
    std::vector<int32_t> path;  // from `to` back to `from`
};

class FewestLinks : public ::testing::TestWithParam<GraphCase> {};

TEST_P(FewestLinks, FindsThePathFromTheEndBack) {
    Djikstra graph;
    for (size_t k = 0; k < GetParam().nodes.size(); ++k)
        EXPECT_EQ(graph.AddNode(GetParam().nodes[k].instanceID, GetParam().nodes[k].linkTo),
                  static_cast<int32_t>(k));
    EXPECT_EQ(graph.ShortestPath(GetParam().from, GetParam().to), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, FewestLinks,
    ::testing::Values(
        GraphCase{"a chain linked on both sides", {{10, {20}}, {20, {10, 30}}, {30, {20}}}, 0, 2, {2, 1, 0}},
        GraphCase{"a link to a node added later", {{1, {3}}, {2, {}}, {3, {}}}, 0, 2, {2, 0}},
        GraphCase{"a one-sided link is not followed back", {{1, {3}}, {2, {}}, {3, {}}}, 2, 0, {0}},
        GraphCase{"the fewer links win over the first found",
                  {{1, {2, 3}}, {2, {4}}, {3, {5}}, {4, {6}}, {5, {}}, {6, {5}}},
                  0,
                  4,
                  {4, 2, 0}},
        GraphCase{"two parts have no path between them", {{1, {2}}, {2, {1}}, {3, {4}}, {4, {3}}}, 0, 3, {3}},
        GraphCase{"from a node to itself", {{1, {2}}, {2, {1}}}, 1, 1, {1}},
        GraphCase{"a link to itself is passed over", {{5, {5, 6}}, {6, {6}}}, 0, 1, {1, 0}},
        GraphCase{"only a link to itself leads nowhere", {{5, {5}}, {6, {5}}}, 0, 1, {1}},
        // Node 0 links to identifier 2, never added, which is also node 2's index: read as an index
        // it would be a short cut to node 2.
        GraphCase{"a link to a never added identifier is skipped",
                  {{100, {2, 200}}, {200, {300}}, {300, {}}},
                  0,
                  2,
                  {2, 1, 0}},
        GraphCase{
            "a negative identifier never added is skipped", {{100, {-1, 200}}, {200, {}}}, 0, 1, {1, 0}},
        // Identifiers that equal other nodes' indices: a link resolved to index 0 is not taken
        // again for the node whose identifier is 0, nor an index 1 for the node added as 1.
        GraphCase{"a resolved link stays with its node", {{3, {}}, {0, {}}, {9, {3}}}, 2, 0, {0, 2}},
        GraphCase{"a resolved link is not the later node of that identifier",
                  {{5, {6}}, {6, {}}, {1, {}}},
                  0,
                  2,
                  {2}},
        GraphCase{"an index outside the graph reaches nothing", {{1, {2}}, {2, {1}}}, 0, 7, {7}},
        GraphCase{"a start outside the graph reaches nothing", {{1, {2}}, {2, {1}}}, -1, 1, {1}}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST(FewestLinksGraph, NodesAddedAfterASearchTakePartInTheNext) {
    Djikstra graph;
    graph.AddNode(10, {20, 40});  // 40 comes later
    graph.AddNode(20, {30});
    graph.AddNode(30, {50});
    graph.AddNode(50, {30, 10});
    EXPECT_EQ(graph.ShortestPath(0, 3), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(graph.AddNode(40, {50}), 4);
    EXPECT_EQ(graph.AddNode(60, {}), 5);
    EXPECT_EQ(graph.ShortestPath(0, 3), (std::vector<int32_t>{3, 4, 0}));

    // The distances of that search: 0 for node 0, 1 for nodes 1 and 4, 2 for nodes 2 and 3.
    EXPECT_EQ(graph.ClosesetNode(3), 0);   // links to 2 and 0
    EXPECT_EQ(graph.ClosesetNode(0), 1);   // links to 1 and 4, equally far: the first
    EXPECT_EQ(graph.ClosesetNode(5), -1);  // no link
    EXPECT_EQ(graph.ClosesetNode(9), -1);  // no node
}

// An item that places itself by its priority: lower goes first.
struct Job : IPrioritizable<Job> {
    Job(int priority, std::string name) : priority(priority), name(std::move(name)) {}
    int Prioritize(const Job& toCompare) const override { return priority - toCompare.priority; }
    int priority;
    std::string name;
};

std::vector<std::string> Drain(PriorityQueue<Job>& queue) {
    std::vector<std::string> names;
    while (Job* job = queue.Pop())
        names.push_back(job->name);
    return names;
}

TEST(PriorityQueue, PopsByPriorityKeepingArrivalOrderAmongEquals) {
    Job three(3, "three"), one(1, "one"), two(2, "two"), twoAgain(2, "two again"), zero(0, "zero");
    PriorityQueue<Job> queue{&three, nullptr, &one};
    queue.Push(&two);
    queue.Push({&twoAgain, nullptr, &zero});
    EXPECT_EQ(queue.Count(), 5u);
    EXPECT_EQ(queue.Peek(), &zero);
    EXPECT_EQ(queue.Count(), 5u);
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"zero", "one", "two", "two again", "three"}));
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.Peek(), nullptr);
}

TEST(PriorityQueue, RemovesTheFirstOccurrenceAndClears) {
    Job a(1, "a"), b(1, "b");
    PriorityQueue<Job> queue{&a, &b, &a};
    EXPECT_TRUE(queue.Remove(&a));
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(queue.Remove(&a));
    queue.Push({&a, &b});
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
}

}  // namespace
