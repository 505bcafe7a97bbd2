// The built player as a user starts it, in window mode:
// - start-up: from the spawn to the "[info] window: first frame drawn" line on its standard output (wall
//   time; the process is stopped right after). Each run gets a fresh data folder, as on a first launch.
// - peak memory: VmHWM (wait4's peak resident size) of a run of about five seconds, the start screens with
//   their background clip playing, ended with SIGTERM as closing the window would.
// Without a display (no DISPLAY, as when not run under xvfb-run) the window is SDL's offscreen one, drawn by
// the software renderer; sound goes to SDL's dummy device when there is no real one, so the mixer still runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPaths.h"
#include "bench/ChildRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstFrameLine = "[info] window: first frame drawn";

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bench::ChildOptions WindowOptions() {
    bench::ChildOptions options;
    if (!HasDisplay())
        options.env.emplace_back("SDL_VIDEODRIVER=offscreen");
    if (!std::getenv("SDL_AUDIODRIVER"))
        options.env.emplace_back("SDL_AUDIODRIVER=dummy");
    options.watchFor = kFirstFrameLine;
    return options;
}

fs::path FreshDataDir(int run) {
    const fs::path dir = fs::temp_directory_path() /
                         ("callsim-bench-player-" + std::to_string(::getpid()) + "-" + std::to_string(run));
    fs::remove_all(dir);
    return dir;
}

std::vector<std::string> PlayerArgs(const fs::path& dataDir) {
    return {bench::PlayerPath().string(), "--seed", "7", "--data-dir", dataDir.string()};
}

void BM_StartToFirstFrame(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        bench::ChildOptions options = WindowOptions();
        options.stopAfterLine = true;
        const fs::path dataDir = FreshDataDir(run++);
        const bench::ChildRun child = bench::RunChild(PlayerArgs(dataDir), options);
        fs::remove_all(dataDir);
        if (!child.ok || !child.lineSeconds) {
            state.SkipWithError(("the player drew no frame: " + child.error + child.output).c_str());
            return;
        }
        state.SetIterationTime(*child.lineSeconds);
    }
    state.SetLabel(HasDisplay() ? "window on DISPLAY" : "offscreen window");
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakMemoryWithVideo(benchmark::State& state) {
    long peakKb = 0;
    double cpu = 0, wall = 0;
    int run = 100;
    for (auto _ : state) {
        bench::ChildOptions options = WindowOptions();
        options.stopAfterLine = true;
        options.stopAfter = std::chrono::milliseconds(5000);
        const fs::path dataDir = FreshDataDir(run++);
        const bench::ChildRun child = bench::RunChild(PlayerArgs(dataDir), options);
        fs::remove_all(dataDir);
        if (!child.ok || !child.lineSeconds || child.exitStatus != 0) {
            state.SkipWithError(("the player did not run cleanly: " + child.error + child.output).c_str());
            return;
        }
        if (child.output.find("[error]") != std::string::npos) {
            state.SkipWithError(("the player logged errors: " + child.output).c_str());
            return;
        }
        peakKb = std::max(peakKb, child.peakKb);
        cpu += child.cpuSeconds;
        wall += child.wallSeconds;
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    // The share of one core the whole process used over the run, start-up included.
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_PeakMemoryWithVideo)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
