// The cost of one frame with nothing to do but call 1,000 empty every-frame steps.
#include <benchmark/benchmark.h>

#include "engine/runtime/Runtime.h"

namespace {

class Idle : public engine::Component {
  protected:
    void OnFrame() override {}
};

void BM_EmptyFrame(benchmark::State& state) {
    engine::Runtime rt({.resourcesDir = {}, .dataDir = {}, .frameTime = 1.0 / 60.0});
    const auto components = static_cast<int>(state.range(0));
    for (int i = 0; i < components; ++i)
        rt.CreateSceneObject("idle").AddComponent<Idle>();
    rt.Frame();  // the first-frame steps are not what is measured
    for (auto _ : state)
        rt.Frame();
    state.SetItemsProcessed(state.iterations() * components);
}
BENCHMARK(BM_EmptyFrame)->Arg(1000);

}  // namespace
