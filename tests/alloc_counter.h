#pragma once
// Counts the heap allocations of the whole test program, so a test can assert that steady-state
// frames allocate nothing:
//
//   const long before = testing_support::Allocations();
//   Engine::Get().RunFrames(100);
//   EXPECT_EQ(testing_support::Allocations() - before, 0);
//
// The replacement operators must be defined once per program: include this header everywhere it
// is needed, and in exactly one .cpp of the program define GW_DEFINE_ALLOCATION_COUNTER before it.
// The operators pass through to malloc and free, which the sanitizers still watch.

#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {
inline std::atomic<long> g_allocations{0};
inline long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace testing_support

#ifdef GW_DEFINE_ALLOCATION_COUNTER
// The replacement operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    testing_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The non-throwing forms too: what they return reaches the plain operator delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    testing_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
