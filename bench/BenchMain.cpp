#include <benchmark/benchmark.h>

#include "app/Backends.h"

// Every benchmark runs over the backends a headless player installs, so fonts and pictures load as there.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    callsim::Backends::Install(callsim::BackendMode::Headless);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
