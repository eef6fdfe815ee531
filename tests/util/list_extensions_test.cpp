/*
 * Checks helper functions for lists: shuffling, random choice, swapping, searching and visiting.
 * Shuffling takes its generator as an argument, so the tests pass in small ones that record the
 * requests or give a fixed answer. Random choice uses the process-wide generator, which is seeded
 * first to make the result repeatable. The remaining tests look mostly at edge cases, such as an
 * empty list, an absent callback, a null item or an index out of range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "param_names.h"
#include "platform/core/random.h"
#include "util/list_extensions.h"

namespace ext = Orvelle::Tools::Extensions;

namespace {

// A real generator that also records the ranges it was asked for.
struct RecordingRandom {
    platform::Random random{42};
    std::vector<std::pair<int, int>> draws;
    // Shuffle needs no more of a generator than this one method. The upper bound is exclusive: a
    // list of 4 asks for 0 to 4 and uses the answer as an index.
    int Range(int min, int max) {
        draws.emplace_back(min, max);
        return random.Range(min, max);
    }
};

struct ShuffleCase {
    int count;
    // The ranges expected, in order, each as the lower bound and the exclusive upper bound.
    std::vector<std::pair<int, int>> draws;
};

class ShuffleDraws : public ::testing::TestWithParam<ShuffleCase> {};

// Position i draws from i up to the count, so 4 elements ask for (0, 4), (1, 4) and (2, 4). The
// last position has nothing left to swap with, so lists of 0 and 1 draw nothing.
TEST_P(ShuffleDraws, DrawsOncePerPositionButTheLastAndKeepsTheElements) {
    const ShuffleCase& c = GetParam();
    std::vector<int> list;
    for (int i = 0; i < c.count; ++i)
        list.push_back(i * 10);
    RecordingRandom rand;
    ext::Shuffle(list, rand);
    EXPECT_EQ(rand.draws, c.draws);
    // The elements are distinct, so after sorting, a lost or doubled one shows up at its index.
    std::sort(list.begin(), list.end());
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(list[static_cast<size_t>(i)], i * 10);
}

INSTANTIATE_TEST_SUITE_P(Counts, ShuffleDraws,
                         ::testing::Values(ShuffleCase{0, {}}, ShuffleCase{1, {}}, ShuffleCase{2, {{0, 2}}},
                                           ShuffleCase{4, {{0, 4}, {1, 4}, {2, 4}}}),
                         [](const auto& info) {
                             return "Count" + testing_support::Number(info.param.count);
                         });

// Traced from 0 1 2 3: position 0 swaps with 3 and gives 3 1 2 0, position 1 gives 3 0 2 1, and
// position 2 gives 3 0 1 2.
TEST(ListExtensions, ShuffleSwapsEachPositionWithTheDrawnOne) {
    // A generator that always answers the top of its range: position i takes the last element.
    struct Highest {
        int Range(int, int max) { return max - 1; }
    } highest;
    std::vector<int> list{0, 1, 2, 3};
    ext::Shuffle(list, highest);
    EXPECT_EQ(list, (std::vector<int>{3, 0, 1, 2}));
}

TEST(ListExtensions, GetRandomDrawsEveryIndexFromTheSharedGenerator) {
    // A fixed seed makes the 200 draws the same in each run, so the check that every value turns
    // up can't fail now and then.
    platform::SharedRandom().Seed(7);
    const std::vector<int> list{10, 20, 30};
    std::vector<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.push_back(ext::GetRandom(list));
    for (int value : list)
        EXPECT_NE(std::find(seen.begin(), seen.end(), value), seen.end()) << value;
    for (int value : seen)
        EXPECT_TRUE(value == 10 || value == 20 || value == 30);

    // Seeds again, then copies the generator's state before the call moves it on. The copy must
    // predict the choice with Range(0, 3), which shows that GetRandom makes that draw on the
    // shared generator.
    platform::SharedRandom().Seed(7);
    // This seed doesn't matter, as the next assignment replaces the state.
    platform::Random same(0);
    same = platform::SharedRandom();
    EXPECT_EQ(ext::GetRandom(list), list[static_cast<size_t>(same.Range(0, 3))]);

    std::vector<int> empty;
    // An empty list has no index to draw, so it is an error and not a default value.
    EXPECT_THROW(ext::GetRandom(empty), std::out_of_range);
}

TEST(ListExtensions, SwapExchangesAndRefusesIndicesOutsideTheList) {
    std::vector<int> list{1, 2, 3};
    ext::Swap(list, 0, 2);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    // Equal indices are allowed and leave the list as it was.
    ext::Swap(list, 1, 1);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    EXPECT_THROW(ext::Swap(list, 0, 3), std::out_of_range);
    EXPECT_THROW(ext::Swap(list, -1, 0), std::out_of_range);
    // Both refusals must come before anything is moved, even when one of the two indices is valid.
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
}

TEST(ListExtensions, FindIndexByPredicate) {
    const std::vector<int> list{5, 8, 9, 8};
    // The value 8 is at 1 and 3; the first position wins.
    EXPECT_EQ(ext::FindIndex(list, [](int v) { return v == 8; }), 1);
    EXPECT_EQ(ext::FindIndex(list, [](int v) { return v > 100; }), -1);
    // Calling an empty std::function would throw, so the absent predicate has to be noticed
    // beforehand and answered as no match.
    EXPECT_EQ(ext::FindIndex(list, std::function<bool(int)>{}), -1) << "absent predicate";
    EXPECT_EQ(ext::FindIndex(std::vector<int>{}, [](int) { return true; }), -1);
}

TEST(ListExtensions, FindIndexByItem) {
    int a = 1, b = 2;
    const std::vector<int*> pointers{nullptr, &a, &b, &a};
    EXPECT_EQ(ext::FindIndex(pointers, &a), 1);
    // The list does hold a null at position 0, yet the answer is -1; Contains, further down, does
    // find a null.
    EXPECT_EQ(ext::FindIndex(pointers, static_cast<int*>(nullptr)), -1) << "a null item is never found";
    // Plain values have no null: 0 is an item like any other.
    EXPECT_EQ(ext::FindIndex(std::vector<int>{3, 0, 0}, 0), 1);
    EXPECT_EQ(ext::FindIndex(std::vector<int>{3, 4}, 5), -1);
}

// The empty value is null for pointers and 0 for int. In a list of numbers, a found 0 therefore
// looks the same as no match; FindIndex tells them apart.
TEST(ListExtensions, FindAnswersTheFirstMatchOrTheEmptyValue) {
    int a = 1, b = 2;
    const std::vector<int*> pointers{&a, &b};
    EXPECT_EQ(ext::Find(pointers, [](int* p) { return *p == 2; }), &b);
    EXPECT_EQ(ext::Find(pointers, [](int* p) { return *p == 3; }), nullptr);
    EXPECT_EQ(ext::Find(pointers, std::function<bool(int*)>{}), nullptr);
    const std::vector<int> values{4, 6, 7};
    EXPECT_EQ(ext::Find(values, [](int v) { return v % 2 == 1; }), 7);
    EXPECT_EQ(ext::Find(values, [](int v) { return v > 10; }), 0);
}

TEST(ListExtensions, ContainsAsksEachElementsEquality) {
    int a = 1;
    const std::vector<int*> pointers{nullptr, &a};
    EXPECT_TRUE(ext::Contains(pointers, &a));
    EXPECT_TRUE(ext::Contains(pointers, nullptr));
    EXPECT_FALSE(ext::Contains(std::vector<int>{1, 2}, 3));
    const int array[] = {4, 5};
    // A plain array works too, not only a vector.
    EXPECT_TRUE(ext::Contains(array, 5));
}

TEST(ListExtensions, ForEachVisitsInOrderAndStopsAtAnError) {
    std::vector<int> list{1, 2, 3};
    std::vector<int> seen;
    ext::ForEach(list, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, list);

    ext::ForEach(list, std::function<void(int)>{});  // absent: nothing happens

    seen.clear();
    // The exception from the callback reaches the caller, and 3 is not visited.
    EXPECT_THROW(ext::ForEach(list,
                              [&](int v) {
                                  seen.push_back(v);
                                  if (v == 2) throw std::runtime_error("stop");
                              }),
                 std::runtime_error);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
