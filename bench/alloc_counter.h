#pragma once
// Benchmarks count heap allocations with the tests' counter, so a steady-state frame's count can
// be reported. Each benchmark program is one source file, which defines the counter here.

#define GW_DEFINE_ALLOCATION_COUNTER
#include "../tests/alloc_counter.h"

namespace bench {
using testing_support::Allocations;
}  // namespace bench
