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
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>

#include "app/AdCommands.h"
#include "app/Driver.h"
#include "app/RegisterAllTypes.h"
#include "app/UiCommands.h"
#include "app/WindowLoop.h"
#include "bench/BenchPaths.h"
#include "bench/CpuTime.h"
#include "engine/runtime/Runtime.h"
#include "screens/JVOChatView.h"
#include "tsdk/ads/InstallStartupHooks.h"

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
    const char* display = std::getenv("DISPLAY");
    const bool hasDisplay = display && *display;
    if (!hasDisplay)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::ostringstream log;
    engine::Runtime runtime(engine::RuntimeOptions{.resourcesDir = bench::ResourcesDir(), .dataDir = {}});
    callsim::Driver driver(runtime, log);
    callsim::UiCommands::Register(driver);
    callsim::AddAdCommands(driver);
    callsim::RegisterAllTypes(runtime.Types());
    runtime.GetRandom().Seed(7);
    callsim::WindowLoop window(runtime);
    std::ostringstream err;
    if (!window.Open(err)) {
        state.SkipWithError(("no window: " + err.str()).c_str());
        return;
    }
    std::atomic<std::int64_t> presented{0};
    runtime.AddPresenter([&presented] { presented.fetch_add(1, std::memory_order_relaxed); });
    TSDK::Ads::InstallStartupHooks(runtime);
    runtime.RunStartupHooks();
    runtime.LoadScene("Main");
    for (const char* line : kToTheChat)
        driver.Execute(line);
    const JVOChatView* chat = runtime.FindFirst<JVOChatView>();
    if (driver.ErrorCount() != 0 || !chat || !chat->IsActiveAndEnabled()) {
        state.SkipWithError(("the app did not reach the chat:\n" + log.str()).c_str());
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
        window.Run();
        watcher.join();
    }
    state.counters["process_percent"] = 100 * process / wall;
    state.counters["main_percent"] = 100 * main / wall;
    state.counters["frames_per_second"] = static_cast<double>(frames) / wall;
    state.SetLabel(hasDisplay ? "window on DISPLAY" : "offscreen window");
}
// One run of the loop: the app's screens keep static instances, so the app is walked once per process.
BENCHMARK(BM_IdleChat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
