#pragma once
// The ctest smoke pass of a benchmark (bc_bench in cmake/Brindlecot.cmake) sets
// BRINDLECOT_BENCH_SMOKE=1. A benchmark whose one round costs seconds then does less: fewer
// cases, a smaller input, one round, while every benchmark's code still runs once and its
// checks (a floor's frame against the view's, a program that must paint) still fail the run.
// Without the variable, as a person runs a benchmark for its figures, nothing changes.
#include <cstdlib>
#include <cstring>

namespace smokepass {

inline bool active() {
    const char* value = std::getenv("BRINDLECOT_BENCH_SMOKE");
    return value && *value && std::strcmp(value, "0") != 0;
}

// `full` as a person's run has it, `smoke` in the smoke pass.
template <class T> T choose(T full, T smoke) { return active() ? smoke : full; }

} // namespace smokepass
