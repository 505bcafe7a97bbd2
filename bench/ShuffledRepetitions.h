#pragma once
// The main of a benchmark that compares sizes of one case by the medians of many short repetitions: the
// repetitions of every size are shuffled together (Google Benchmark's random interleaving), so that a busy
// or slow stretch of the machine falls on all sizes alike rather than on whichever ran then. The command
// line can still turn it off (--benchmark_enable_random_interleaving=false). Runs over the backends a
// headless player installs, as BenchMain.cpp does.
// Usage:
//   int main(int argc, char** argv) { return bench::RunWithShuffledRepetitions(argc, argv); }

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/Backends.h"

namespace bench {

inline int RunWithShuffledRepetitions(int argc, char** argv) {
    static constexpr std::string_view kFlag = "--benchmark_enable_random_interleaving";
    std::vector<char*> args(argv, argv + argc);
    std::string shuffled = std::string(kFlag) + "=true";
    if (std::none_of(args.begin(), args.end(),
                     [](const char* a) { return std::string_view(a).starts_with(kFlag); }))
        args.insert(args.begin() + 1, shuffled.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    callsim::Backends::Install(callsim::BackendMode::Headless);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Repetitions of each size and the least time each one runs.
constexpr int kShuffledRepetitions = 25;
constexpr double kSecondsPerRepetition = 0.05;

}  // namespace bench
