// Peak resident memory of the player's window on each of its heavy screens: the real WindowLoop (its window
// on the software OpenGL renderer, its sound device and decoders), the packaged app walked by the driver
// from the start screens to the menu with its video, the chat, an audio call and a video call, as a person
// would tap through them. Each stretch starts by resetting the process's peak (bench/ProcessMemory.h), runs
// the taps that lead to its screen and then three seconds of the loop at the display's pace, and reports the
// peak of that stretch (VmHWM) in MB; "start" is the stretch from the launch to the intro pages, whose peak
// runs from the process's start. bench_bare_window measures a bare SDL window the same way, the baseline of
// the target. Without a display (no DISPLAY, as when not run under xvfb-run) the window is SDL's offscreen
// one; sound goes to SDL's dummy device. With BENCH_MEMORY_MAP=DIR each stretch also prints where its
// resident memory is, beside the bare window's (bench/MemoryMap.h, bench/memory-map.sh).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Driver.h"
#include "app/WindowLoop.h"
#include "bench/MemoryMap.h"
#include "bench/ProcessMemory.h"
#include "bench/WindowStage.h"
#include "engine/runtime/Runtime.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVOChatView.h"
#include "screens/JVONextView.h"

namespace {

constexpr auto kDwell = std::chrono::seconds(3);

struct Stretch {
    const char* counter;
    const char* screen;
    // Whether that screen is up at the end.
    std::function<bool(engine::Runtime&)> shown;
    std::vector<const char*> taps;
};

template <typename Screen>
bool Shown(engine::Runtime& runtime) {
    const Screen* screen = runtime.FindFirst<Screen>();
    return screen && screen->IsActiveAndEnabled();
}

// Each screen is reached as a person reaches it; the chat asks one question and waits for the answer.
const std::vector<Stretch>& Walk() {
    static const std::vector<Stretch> walk = {
        {"start_MB",
         "JVONextView",
         &Shown<JVONextView>,
         {"ad fill off", "seconds 2.1", "tap startBtn", "tap nextBtn"}},
        {"menu_MB", "JOVMenuView", &Shown<JOVMenuView>, {"tap nextBtn", "frames 2"}},
        {"chat_MB", "JVOChatView", &Shown<JVOChatView>, {"tap chatBtn", "tap Questions/2", "seconds 1.5"}},
        {"audio_call_MB",
         "JOVCallAudioView",
         &Shown<JOVCallAudioView>,
         {"tap backBtn", "frames 2", "tap callAudioBtn", "frames 2", "tap startCallBtn", "frames 2"}},
        {"video_call_MB",
         "JVOCallVideoView",
         &Shown<JVOCallVideoView>,
         {"tap stopCallBtn", "frames 3", "tap callVideoBtn", "frames 2", "tap startCallBtn", "frames 2"}},
    };
    return walk;
}

// The window's own loop, paced at 60 frames a second as WindowLoop::Run paces it.
void RunFor(callsim::WindowLoop& window, std::chrono::steady_clock::duration span) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    const auto end = Clock::now() + span;
    auto next = Clock::now() + period;
    while (Clock::now() < end && window.RunFrame()) {
        std::this_thread::sleep_until(next);
        next += period;
    }
}

void BM_WindowMemory(benchmark::State& state) {
    bench::WindowStage stage;
    if (!stage.Problem().empty()) {
        state.SkipWithError(stage.Problem().c_str());
        return;
    }
    engine::Runtime& runtime = stage.Rt();
    callsim::Driver& driver = stage.Drive();

    double peak = 0;
    for (auto _ : state) {
        bool first = true;
        for (const Stretch& stretch : Walk()) {
            if (!first && !bench::ResetPeak()) {
                state.SkipWithError("the kernel refused to reset the peak (/proc/self/clear_refs)");
                return;
            }
            first = false;
            for (const char* line : stretch.taps)
                driver.Execute(line);
            if (driver.ErrorCount() != 0 || !stretch.shown(runtime)) {
                state.SkipWithError(
                    ("the app did not reach " + std::string(stretch.screen) + ":\n" + stage.Log()).c_str());
                return;
            }
            RunFor(stage.Window(), kDwell);
            const double mb = bench::PeakMb();
            state.counters[stretch.counter] = mb;
            const std::string name(stretch.counter);
            bench::ReportMemoryMapIfAsked(name.substr(0, name.rfind("_MB")), stretch.screen);
            peak = std::max(peak, mb);
        }
    }
    state.counters["peak_MB"] = peak;
    state.counters["end_resident_MB"] = bench::ResidentMb();
    state.SetLabel(stage.Label());
}
// One walk: the app's screens keep static instances, so the app is walked once per process.
BENCHMARK(BM_WindowMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
