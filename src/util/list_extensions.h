#pragma once
// Functions on indexable lists: anything with `std::size(list)` and `list[i]` (std::vector,
// std::array, std::span, plain arrays). Indices are 0-based and elements are visited in index
// order. Walks go by index and re-read the count before each step, so a callback that appends to
// the list does not invalidate the walk (appended elements are visited too).
//
// Caller errors (an empty list for GetRandom, an index outside the list for Swap) throw
// std::out_of_range naming the function; nothing reads outside the list.

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/random.h"
#include "util/object_extensions.h"

namespace Orvelle::Tools::Extensions {

namespace detail {

template <class List>
using ElementOf = std::remove_cvref_t<decltype(std::declval<List&>()[0])>;

template <class List>
int CountOf(const List& list) {
    return static_cast<int>(std::size(list));
}

// An absent callable: an empty std::function or delegate, or a null function pointer.
template <class F>
bool IsAbsent(const F& f) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
        return f == nullptr;
    } else if constexpr (std::is_constructible_v<bool, const F&> && !std::is_arithmetic_v<F>) {
        return !static_cast<bool>(f);
    } else {
        return false;
    }
}

// An item that is a missing reference: a null pointer, an empty handle or callable. Plain values
// (numbers, strings, vectors) are never missing here: 0 is an item like any other.
template <class T>
bool IsMissingItem(const T& item) {
    if constexpr (std::is_pointer_v<T> || PointerLike<T> || std::is_same_v<T, std::nullptr_t>) {
        return IsNull(item);
    } else if constexpr (requires { item.IsNull(); }) {
        return item.IsNull();
    } else if constexpr (BoolTestable<T> && !std::is_arithmetic_v<T> && !std::is_enum_v<T>) {
        return !static_cast<bool>(item);
    } else {
        return false;
    }
}

}  // namespace detail

// The element at an index drawn uniformly in [0, count) from platform::SharedRandom().
template <class List>
decltype(auto) GetRandom(List& list) {
    const int count = detail::CountOf(list);
    if (count == 0) throw std::out_of_range("GetRandom: the list is empty");
    return list[static_cast<size_t>(platform::SharedRandom().Range(0, count))];
}

// Exchanges the elements at `i` and `j`.
template <class List>
void Swap(List& list, int i, int j) {
    const int count = detail::CountOf(list);
    if (i < 0 || i >= count || j < 0 || j >= count) {
        throw std::out_of_range("Swap: index " + std::to_string(i < 0 || i >= count ? i : j) +
                                " is outside a list of " + std::to_string(count));
    }
    using std::swap;
    swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
}

// For i = 0 up to count - 2, swaps element i with element j drawn by `rand.Range(i, count)` (the
// top excluded). `rand` is any generator with platform::Random's `int Range(int, int)`. A list of 0
// or 1 elements draws nothing.
template <class List, class Rand>
void Shuffle(List& list, Rand& rand) {
    const int count = detail::CountOf(list);
    for (int i = 0; i + 1 < count; ++i)
        Swap(list, i, rand.Range(i, count));
}

// True when some element equals `toFind`.
template <class List, class T>
bool Contains(const List& list, const T& toFind) {
    for (int i = 0; i < detail::CountOf(list); ++i) {
        if (list[static_cast<size_t>(i)] == toFind) return true;
    }
    return false;
}

// With a predicate (anything callable with an element, returning bool): the first index whose
// element satisfies it; -1 when none does or the predicate is absent (an empty std::function).
// With an item: the first index whose element equals it; -1 when none does or the item is a
// missing reference (a null pointer, an empty handle), even if the list holds such elements.
template <class List, class M>
int FindIndex(const List& list, const M& toMatch) {
    using E = detail::ElementOf<const List>;
    if constexpr (std::is_invocable_r_v<bool, const M&, const E&>) {
        if (detail::IsAbsent(toMatch)) return -1;
        for (int i = 0; i < detail::CountOf(list); ++i) {
            if (toMatch(list[static_cast<size_t>(i)])) return i;
        }
    } else {
        if (detail::IsMissingItem(toMatch)) return -1;
        for (int i = 0; i < detail::CountOf(list); ++i) {
            if (list[static_cast<size_t>(i)] == toMatch) return i;
        }
    }
    return -1;
}

// The first element that satisfies `toMatch` (a copy); the element type's empty value (nullptr
// for pointers, T{} otherwise) when none does or the predicate is absent.
template <class List, class Pred>
requires std::is_invocable_r_v < bool, const Pred&, const detail::ElementOf<const List>
& > detail::ElementOf<const List> Find(const List& list, const Pred& toMatch) {
    const int index = FindIndex(list, toMatch);
    if (index < 0) return detail::ElementOf<const List>{};
    return list[static_cast<size_t>(index)];
}

// Calls `action` with each element in order; nothing when `action` is absent. An exception thrown
// by `action` ends the walk and reaches the caller.
template <class List, class Action>
void ForEach(List& list, const Action& action) {
    if (detail::IsAbsent(action)) return;
    for (int i = 0; i < detail::CountOf(list); ++i)
        action(list[static_cast<size_t>(i)]);
}

}  // namespace Orvelle::Tools::Extensions
