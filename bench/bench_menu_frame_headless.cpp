// One headless frame at the menu with all its components (MenuStage, not drawn): every step the scene runs,
// with the recording media backend in place of decoding.

#include <benchmark/benchmark.h>

#include "bench/MenuStage.h"

namespace {

void BM_MenuFrameHeadless(benchmark::State& state) {
    bench::MenuStage stage(false);
    if (!stage.Problem().empty()) {
        state.SkipWithError(stage.Problem().c_str());
        return;
    }
    for (auto _ : state)
        stage.Rt().Frame(1.0 / 60.0);
    state.counters["scene_objects"] = static_cast<double>(stage.Rt().SceneObjectCount());
}
// A fixed count, so the stage is made once.
BENCHMARK(BM_MenuFrameHeadless)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
