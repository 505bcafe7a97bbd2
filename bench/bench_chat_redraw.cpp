// One redraw of the real chat screen in the software path: the app at its menu drawn by the window's renderer
// into a 540 x 960 picture in memory (bench::MenuStage, SDL's software renderer), its chat screen shown
// through the window with a screenful of messages from both persons, as after a few questions. Every frame
// is drawn in full and presented, as the window does whenever the chat changes (a new message, the typing
// line, a scroll). The figure is the main thread's CPU time per frame (budget 4 ms).

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "bench/CpuTime.h"
#include "bench/MenuStage.h"
#include "bench/OpenChat.h"
#include "screens/ChatMsgListViewDemoScript.h"

namespace {

constexpr const char* kLines[] = {
    "Hi! Are you free tonight?",
    "I am, what did you have in mind?",
    "Dinner at the new place by the river, then a walk if it does not rain",
    "Sounds lovely. What time?",
    "Eight?",
    "Eight is perfect. I will book a table by the window",
};

void BM_ChatRedraw(benchmark::State& state) {
    bench::MenuStage stage(/*drawn=*/true);
    std::string problem;
    ChatMsgListViewDemoScript* chat = bench::OpenChat(
        stage, 11, [](int i) { return std::string(kLines[i % std::size(kLines)]); }, "See you there",
        problem);
    if (!chat) {
        state.SkipWithError(problem.c_str());
        return;
    }
    engine::Runtime& rt = stage.Rt();
    const std::size_t errors = stage.ErrorCount();
    const double thread0 = bench::ThreadCpuSeconds();
    for (auto _ : state)
        rt.Frame(1.0 / 60.0);
    state.counters["main_ms"] =
        (bench::ThreadCpuSeconds() - thread0) * 1e3 / static_cast<double>(state.iterations());
    state.counters["rows"] = chat->mLoopListView->ShownItemCount();
    if (stage.ErrorCount() != errors)
        state.SkipWithError("the chat logged errors");
}
// A fixed count, so the stage is made once (the app's screens keep static instances).
BENCHMARK(BM_ChatRedraw)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
