// One frame at the menu with its background clip playing, drawn as the window draws it: the real video
// decoder on its worker thread and the window's renderer, into a 540 x 960 picture in memory (MenuStage).
// Frames are paced at 60 a second, so the clip advances as it would on screen and the decoder is never asked
// to run ahead of real time; the sleep costs no CPU time. The CPU column is the main thread's time per frame;
// the counters add the whole process's (the decoder thread included), the share of frames that had a new
// picture to upload and the share that showed a picture other than the one due (the decoder was behind).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "bench/CpuTime.h"
#include "bench/MenuStage.h"

namespace {

void BM_MenuFrameDrawn(benchmark::State& state) {
    bench::MenuStage stage(true);
    if (!stage.Problem().empty()) {
        state.SkipWithError(stage.Problem().c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    auto next = Clock::now() + period;
    const double thread0 = bench::ThreadCpuSeconds(), process0 = bench::ProcessCpuSeconds();
    std::uint64_t serial = stage.PictureSerial();
    std::int64_t uploads = 0, late = 0;
    for (auto _ : state) {
        stage.Rt().Frame(1.0 / 60.0);
        late += stage.PictureLate() ? 1 : 0;
        if (const std::uint64_t now = stage.PictureSerial(); now != serial) {
            serial = now;
            ++uploads;
        }
        std::this_thread::sleep_until(next);
        next += period;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["main_ms"] = (bench::ThreadCpuSeconds() - thread0) * 1e3 / frames;
    state.counters["process_ms"] = (bench::ProcessCpuSeconds() - process0) * 1e3 / frames;
    state.counters["new_pictures"] = static_cast<double>(uploads) / frames;
    state.counters["late_pictures"] = static_cast<double>(late) / frames;
}
// Five seconds of frames; a fixed count, so the stage is made once.
BENCHMARK(BM_MenuFrameDrawn)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
