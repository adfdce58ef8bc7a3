// What a fuzz target does when an input breaks a rule the reader promises: it says which rule,
// and aborts, so that the fuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fenmoor::fuzz {

inline void check(bool holds, const char* rule) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", rule);
        std::abort();
    }
}

}  // namespace fenmoor::fuzz
