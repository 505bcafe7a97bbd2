// The app's own screen changes through its root window and pool, against instantiating the same screen's
// template fresh. The app is brought to its menu (bench::MenuStage, headless: the recording media backend),
// so every screen is one of the real templates under Resources/Views with the real registry, pool and window.
// Pooled: the window shows the screen (registry lookup, pool hand-out, push, Show) and steps back, which
// hides it into the pool, as every screen change of the app does. The pooled path must instantiate nothing:
// the benchmark counts Runtime::InstantiationCount over its timed loop and fails when it moves. Fresh: the
// screen's template instantiated under the window's content and destroyed, which is the least a screen change
// without the pool costs (no Init, no Show).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/MenuStage.h"
#include "engine/assets/Template.h"
#include "framework/VyrInitView.h"
#include "framework/VyrWindow.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVOChatView.h"
#include "screens/JVONextView.h"

namespace {

using engine::Ref;

// The app's screens keep static instances: one stage for the whole process.
bench::MenuStage& Stage() {
    static bench::MenuStage stage(/*drawn=*/false);
    return stage;
}

VyrWindow* Window() {
    return Stage().Rt().FindFirst<VyrWindow>();
}

const engine::Template* ScreenTemplate(const char* name) {
    VyrInitView& init = *VyrInitView::_instance;
    const std::string& address = init.ViewInfoSystem->GetStringAddress(name);
    return Stage().Rt().GetResources().Load<engine::Template>(address);
}

bool Ready(benchmark::State& state) {
    if (!Stage().Problem().empty()) {
        state.SkipWithError(Stage().Problem().substr(0, 400).c_str());
        return false;
    }
    return Window() != nullptr;
}

template <class T>
void BM_PooledScreenChange(benchmark::State& state, const char*) {
    if (!Ready(state))
        return;
    engine::Runtime& rt = Stage().Rt();
    VyrWindow& window = *Window();
    // The first show may make the instance (the menu is shown already, so a second one is needed); a frame
    // while it is shown gives it its first-frame steps.
    window.ShowSubView<T>();
    rt.Frame();
    window.Back();
    rt.Frame();
    const std::size_t before = rt.InstantiationCount();
    const std::size_t errors = Stage().ErrorCount();
    int pushes = 0;
    for (auto _ : state) {
        Ref<T> view = window.ShowSubView<T>();
        benchmark::DoNotOptimize(view.Get());
        window.Back();
        // Back pops the history, but _subViews keeps every push until the window is shown again.
        if (++pushes == 4096) {
            pushes = 0;
            state.PauseTiming();
            window.Show();
            rt.Frame();
            state.ResumeTiming();
        }
    }
    const std::size_t made = rt.InstantiationCount() - before;
    state.counters["instantiations"] = static_cast<double>(made);
    if (made != 0)
        state.SkipWithError("the pooled path instantiated the template");
    if (Stage().ErrorCount() != errors)
        state.SkipWithError("the pooled path logged errors");
}

template <class T>
void BM_FreshScreen(benchmark::State& state, const char* name) {
    if (!Ready(state))
        return;
    engine::Runtime& rt = Stage().Rt();
    const engine::Template* tpl = ScreenTemplate(name);
    if (!tpl) {
        state.SkipWithError("no template for the screen");
        return;
    }
    engine::Transform* content = Window()->content.Get();
    const std::size_t errors = Stage().ErrorCount();
    int built = 0;
    for (auto _ : state) {
        engine::SceneObject& screen = rt.Instantiate(*tpl, content);
        benchmark::DoNotOptimize(&screen);
        rt.DestroyNow(screen);
        // The memory of destroyed objects goes at the end of a frame; those frames run untimed.
        if (++built == 64) {
            built = 0;
            state.PauseTiming();
            rt.Frame();
            state.ResumeTiming();
        }
    }
    if (Stage().ErrorCount() != errors)
        state.SkipWithError("instantiating logged errors");
}

template <class T>
void RegisterPair(const char* name) {
    benchmark::RegisterBenchmark((std::string("BM_Pooled/") + name).c_str(), BM_PooledScreenChange<T>, name);
    benchmark::RegisterBenchmark((std::string("BM_Fresh/") + name).c_str(), BM_FreshScreen<T>, name);
}

// One pair per screen; run-all.sh divides fresh by pooled under the screen's name. Registered before main
// (BenchMain.cpp) runs them.
const bool kRegistered = [] {
    RegisterPair<JVOChatView>("JVOChatView");
    RegisterPair<JOVCallAudioView>("JOVCallAudioView");
    RegisterPair<JVOCallVideoView>("JVOCallVideoView");
    RegisterPair<JVONextView>("JVONextView");
    RegisterPair<JOVMenuView>("JOVMenuView");
    return true;
}();

}  // namespace
