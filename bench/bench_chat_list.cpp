// The real chat's frame with 10 and with 100,000 messages: the app at its menu (bench::MenuStage,
// headless), its chat screen shown through the window, the message store filled and the list scrolled to the
// end as a new message does. The chat's cost must not grow with its history: run-all.sh divides the 100,000
// figure by the 10 one (target within 10 %). Rows alive are reported beside: ten messages do not fill the
// screen, so fewer rows are shown than with a long history. As for the bare list (bench_list_view), each size
// is timed in many short repetitions shuffled together, and run-all.sh compares their tenth percentiles.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/MenuStage.h"
#include "bench/OpenChat.h"
#include "bench/ShuffledRepetitions.h"
#include "screens/ChatMsgListViewDemoScript.h"

namespace {

// The app's screens keep static instances: one stage for the whole process.
bench::MenuStage& Stage() {
    static bench::MenuStage stage(/*drawn=*/false);
    return stage;
}

void BM_ChatFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string problem;
    if (!bench::OpenChat(
            Stage(), count, [](int i) { return "Message " + std::to_string(i) + ": see you at eight?"; },
            "On my way", problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    engine::Runtime& rt = Stage().Rt();
    const std::size_t errors = Stage().ErrorCount();
    for (auto _ : state)
        rt.Frame(1.0 / 60.0);
    const auto* chat = rt.FindFirst<ChatMsgListViewDemoScript>();
    state.counters["rows"] = chat ? chat->mLoopListView->ShownItemCount() : 0;
    state.counters["messages"] = chat ? chat->mLoopListView->ItemCount() : 0;
    if (Stage().ErrorCount() != errors)
        state.SkipWithError("the chat logged errors");
}
// Counts of messages besides the one the screen appends.
BENCHMARK(BM_ChatFrame)->Arg(9)->Arg(99999)->Apply(bench::ShuffledRepetitions)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithShuffledRepetitions(argc, argv);
}
