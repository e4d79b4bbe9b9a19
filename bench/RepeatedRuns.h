#pragma once
// For the benchmarks whose one round swings far from the next (a screen built and painted
// once is at the mercy of one cache miss or one preemption): each runs for at least a set
// time, repeated a set number of times, and reports the min, median and max of every
// counter across the repetitions (the "_min", "_median" and "_max" rows). A command line
// that sets its own time or repetitions (the ctest smoke run sets a short time) keeps them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace repeatedruns {

inline double smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
inline double largest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

// The min and max rows beside Google Benchmark's mean, median and deviation:
// BENCHMARK(...)->ComputeStatistics("min", repeatedruns::smallest)
//               ->ComputeStatistics("max", repeatedruns::largest).

// Initialises Google Benchmark from the command line, with `--benchmark_min_time=<seconds>`
// and `--benchmark_repetitions=<repetitions>` added unless it names either; false when the
// command line holds arguments it does not know. Works on a copy of the arguments, so the
// application's stay as they were.
inline bool initialize(int argc, char** argv, double seconds, int repetitions) {
    static std::vector<std::string> added;
    static std::vector<char*> args;
    bool own = false;
    for (int i = 1; i < argc; ++i)
        own = own || std::strncmp(argv[i], "--benchmark_min_time", 20) == 0 ||
              std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    args.assign(argv, argv + argc);
    if (!own) {
        added = {"--benchmark_min_time=" + std::to_string(seconds),
                 "--benchmark_repetitions=" + std::to_string(repetitions)};
        for (std::string& a : added)
            args.push_back(a.data());
    }
    args.push_back(nullptr);
    argc = int(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

} // namespace repeatedruns
