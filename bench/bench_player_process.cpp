// The built player as a user starts it, headless and in window mode:
// - start-up: from the spawn to the first frame done, wall time, the process stopped right after. In window
//   mode that is the "[info] window: first frame drawn" line the window loop logs after its first present;
//   headless, where no frame runs until a command asks for one, it is the driver's reply to the script's
//   first command, "frames 1" ("> ran 1 frame: ..."), which is printed once that frame has run. Each run gets
//   a fresh data folder, as on a first launch.
// - peak memory: VmHWM (wait4's peak resident size). In window mode, a run of about five seconds of the start
//   screens with their background clip playing, ended with SIGTERM as closing the window would; headless,
//   the same five seconds of game time run by the script ("seconds 5", as fast as frames go) to its end.
// Without a display (no DISPLAY, as when not run under xvfb-run) the window is SDL's offscreen one; sound
// goes to SDL's dummy device when there is no real one, so the mixer still runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchPaths.h"
#include "bench/ChildRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstFrameLine = "[info] window: first frame drawn";
constexpr const char* kFirstHeadlessFrameLine = "> ran 1 frame:";

enum Mode : int { kWindow = 0, kHeadless = 1 };

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bench::ChildOptions OptionsFor(Mode mode) {
    bench::ChildOptions options;
    if (mode == kHeadless) {
        options.watchFor = kFirstHeadlessFrameLine;
        return options;
    }
    if (!HasDisplay())
        options.env.emplace_back("SDL_VIDEODRIVER=offscreen");
    if (!std::getenv("SDL_AUDIODRIVER"))
        options.env.emplace_back("SDL_AUDIODRIVER=dummy");
    options.watchFor = kFirstFrameLine;
    return options;
}

const char* Label(Mode mode) {
    if (mode == kHeadless)
        return "headless";
    return HasDisplay() ? "window on DISPLAY" : "offscreen window";
}

fs::path FreshDataDir(int run) {
    const fs::path dir = fs::temp_directory_path() /
                         ("callsim-bench-player-" + std::to_string(::getpid()) + "-" + std::to_string(run));
    fs::remove_all(dir);
    return dir;
}

// Headless, the player reads its commands from `script`: the first frame, then `seconds` of game time.
fs::path WriteScript(double seconds) {
    const fs::path file =
        fs::temp_directory_path() / ("callsim-bench-player-" + std::to_string(::getpid()) + ".txt");
    std::ofstream out(file);
    out << "frames 1\n";
    if (seconds > 0)
        out << "seconds " << seconds << "\n";
    return file;
}

std::vector<std::string> PlayerArgs(Mode mode, const fs::path& dataDir, const fs::path& script) {
    std::vector<std::string> args = {bench::PlayerPath().string(), "--seed", "7", "--data-dir",
                                     dataDir.string()};
    if (mode == kHeadless)
        args.insert(args.end(), {"--headless", "--script", script.string()});
    return args;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    const fs::path script = WriteScript(0);
    int run = 0;
    for (auto _ : state) {
        bench::ChildOptions options = OptionsFor(mode);
        options.stopAfterLine = true;
        const fs::path dataDir = FreshDataDir(run++);
        const bench::ChildRun child = bench::RunChild(PlayerArgs(mode, dataDir, script), options);
        fs::remove_all(dataDir);
        if (!child.ok || !child.lineSeconds) {
            state.SkipWithError(("the player ran no frame: " + child.error + child.output).c_str());
            break;
        }
        state.SetIterationTime(*child.lineSeconds);
    }
    fs::remove(script);
    state.SetLabel(Label(mode));
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(kWindow)
    ->Arg(kHeadless)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    const fs::path script = WriteScript(5);
    long peakKb = 0;
    double cpu = 0, wall = 0;
    int run = 100;
    for (auto _ : state) {
        bench::ChildOptions options = OptionsFor(mode);
        if (mode == kWindow) {
            options.stopAfterLine = true;
            options.stopAfter = std::chrono::milliseconds(5000);
        }
        const fs::path dataDir = FreshDataDir(run++);
        const bench::ChildRun child = bench::RunChild(PlayerArgs(mode, dataDir, script), options);
        fs::remove_all(dataDir);
        if (!child.ok || !child.lineSeconds || child.exitStatus != 0) {
            state.SkipWithError(("the player did not run cleanly: " + child.error + child.output).c_str());
            break;
        }
        if (child.output.find("[error]") != std::string::npos) {
            state.SkipWithError(("the player logged errors: " + child.output).c_str());
            break;
        }
        peakKb = std::max(peakKb, child.peakKb);
        cpu += child.cpuSeconds;
        wall += child.wallSeconds;
    }
    fs::remove(script);
    state.SetLabel(Label(mode));
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    // The share of one core the whole process used over the run, start-up included.
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_PeakMemory)->Arg(kWindow)->Arg(kHeadless)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
