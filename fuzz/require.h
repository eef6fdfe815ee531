#pragma once
// A property a fuzz target checks on every input. A broken one aborts, so that libFuzzer keeps the
// input as a crash and prints the stack.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

inline void Require(bool holds, const std::string& what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzzing
