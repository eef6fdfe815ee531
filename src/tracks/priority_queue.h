#pragma once
// `PriorityQueue<T>`: items kept in queue order, each placing itself through `IPrioritizable`.
// The queue holds pointers it does not own: an item must outlive its time in the queue. Null
// items are never queued; Pop and Peek answer nullptr when the queue is empty.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace Orvelle::Tools {

template <class T>
class IPrioritizable {
  public:
    virtual ~IPrioritizable() = default;
    // Above 0 when `toCompare` goes before this item.
    virtual int Prioritize(const T& toCompare) const = 0;
};

template <class T>
class PriorityQueue {
  public:
    PriorityQueue() = default;
    PriorityQueue(std::initializer_list<T*> element) { Push(element); }
    explicit PriorityQueue(std::span<T* const> element) { Push(element); }

    // Each item in order (nulls skipped) goes before the first queued item that says it goes
    // before it, or last: items of equal priority keep their arrival order.
    void Push(T* element) {
        if (element == nullptr) return;
        size_t at = 0;
        while (at < list.size() && list[at]->Prioritize(*element) <= 0)
            ++at;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), element);
    }
    void Push(std::span<T* const> element) {
        for (T* item : element)
            Push(item);
    }
    void Push(std::initializer_list<T*> element) {
        Push(std::span<T* const>(element.begin(), element.size()));
    }

    // Removes and returns the first item; nullptr when empty.
    T* Pop() {
        if (list.empty()) return nullptr;
        T* first = list.front();
        list.erase(list.begin());
        return first;
    }
    T* Peek() const { return list.empty() ? nullptr : list.front(); }
    // Removes the first occurrence of `element`; whether there was one.
    bool Remove(const T* element) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == element) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    void Clear() { list.clear(); }
    size_t Count() const { return list.size(); }

    std::vector<T*> list;  // queue order, first out first
};

}  // namespace Orvelle::Tools
