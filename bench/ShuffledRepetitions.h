#pragma once
// The main of a benchmark that compares sizes of one case over many short repetitions: the repetitions of
// every size are shuffled together (Google Benchmark's random interleaving), so that a busy or slow stretch
// of the machine falls on all sizes alike rather than on whichever ran then. On this shared machine a
// process runs in one of two states, about 0.47 and 0.85 us a list frame (a core of its own, or one whose
// other half is busy), and moves between them; run-all.sh compares the sizes' tenth percentiles, which stay
// in the fast state, where a median lands on either state once they are near half and half. The command
// line can still turn the shuffling off (--benchmark_enable_random_interleaving=false). Runs over the
// backends a headless player installs, as BenchMain.cpp does.
// Usage:
//   BENCHMARK(BM_Case)->Arg(10)->Arg(100000)->Apply(bench::ShuffledRepetitions);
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

// Each size in 60 repetitions of at least 20 ms; only the aggregates are shown, every repetition is kept
// in the JSON results.
inline void ShuffledRepetitions(benchmark::internal::Benchmark* b) {
    b->Repetitions(60)->MinTime(0.02)->DisplayAggregatesOnly();
}

}  // namespace bench
