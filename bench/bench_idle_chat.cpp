// The player's window loop at rest on the chat screen: the real WindowLoop (its window, renderer, sound
// device and frame pacing), the packaged app walked to the chat by the driver, as docs/player.md's example
// does (no advertisements, two questions asked and answered), then handed to WindowLoop::Run as the player
// does. After a second for the screen to settle, five seconds of the loop are measured: the whole process's
// CPU time (getrusage) and the main thread's, each as a share of one core over the wall time, and the frames
// run. Nothing changes on that screen then (no video plays there), so the loop should only wait. Without a
// display (no DISPLAY, as when not run under xvfb-run) the window is SDL's offscreen one; sound goes to SDL's
// dummy device.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <string>
#include <thread>

#include "bench/CpuTime.h"
#include "bench/WindowStage.h"
#include "engine/runtime/Runtime.h"
#include "screens/JVOChatView.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(1);
constexpr auto kMeasured = std::chrono::seconds(5);

// Home, both intro pages, the menu, the chat; two questions, and time for both answers to come.
constexpr const char* kToTheChat[] = {
    "ad fill off",
    "seconds 2.1",
    "tap JOVHomeView/startBtn",
    "tap JVONextView/nextBtn",
    "tap JVONextView/nextBtn",
    "tap JOVMenuView/chatBtn",
    "tap Questions/2",
    "tap Questions/3",
    "seconds 1.5",
};

void BM_IdleChat(benchmark::State& state) {
    bench::WindowStage stage;
    if (!stage.Problem().empty()) {
        state.SkipWithError(stage.Problem().c_str());
        return;
    }
    engine::Runtime& runtime = stage.Rt();
    std::atomic<std::int64_t> presented{0};
    runtime.AddPresenter([&presented] { presented.fetch_add(1, std::memory_order_relaxed); });
    for (const char* line : kToTheChat)
        stage.Drive().Execute(line);
    const JVOChatView* chat = runtime.FindFirst<JVOChatView>();
    if (stage.Drive().ErrorCount() != 0 || !chat || !chat->IsActiveAndEnabled()) {
        state.SkipWithError(("the app did not reach the chat:\n" + stage.Log()).c_str());
        return;
    }

    clockid_t mainClock{};
    pthread_getcpuclockid(pthread_self(), &mainClock);
    double process = 0, main = 0, wall = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // The loop runs here on the main thread; this one samples around the measured part, then closes the
        // window as a person would.
        std::thread watcher([&] {
            using Clock = std::chrono::steady_clock;
            std::this_thread::sleep_for(kSettle);
            const auto start = Clock::now();
            const double process0 = bench::ProcessCpuSeconds(), main0 = bench::ThreadCpuSeconds(mainClock);
            const std::int64_t frames0 = presented.load();
            std::this_thread::sleep_for(kMeasured);
            process = bench::ProcessCpuSeconds() - process0;
            main = bench::ThreadCpuSeconds(mainClock) - main0;
            frames = presented.load() - frames0;
            wall = std::chrono::duration<double>(Clock::now() - start).count();
            // Asked to stop, the loop ends after its frame, as when the window is closed.
            std::raise(SIGTERM);
        });
        stage.Window().Run();
        watcher.join();
    }
    state.counters["process_percent"] = 100 * process / wall;
    state.counters["main_percent"] = 100 * main / wall;
    state.counters["frames_per_second"] = static_cast<double>(frames) / wall;
    state.SetLabel(stage.Label());
}
// One run of the loop: the app's screens keep static instances, so the app is walked once per process.
BENCHMARK(BM_IdleChat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
