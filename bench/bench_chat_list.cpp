// The real chat's frame with 10 and with 100,000 messages: the app at its menu (bench::MenuStage,
// headless), its chat screen shown through the window, the message store filled and the list scrolled to the
// end as a new message does. The chat's cost must not grow with its history: run-all.sh divides the 100,000
// figure by the 10 one (target within 10 %). Rows alive are reported beside: ten messages do not fill the
// screen, so fewer rows are shown than with a long history.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/MenuStage.h"
#include "framework/VyrWindow.h"
#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/ChatMsgListViewDemoScript.h"
#include "screens/JVOChatView.h"

namespace {

// The app's screens keep static instances: one stage for the whole process.
bench::MenuStage& Stage() {
    static bench::MenuStage stage(/*drawn=*/false);
    return stage;
}

// The chat shown, with `count` messages from both persons in turn, scrolled to the last.
bool ShowChat(benchmark::State& state, int count) {
    bench::MenuStage& stage = Stage();
    if (!stage.Problem().empty()) {
        state.SkipWithError(stage.Problem().substr(0, 400).c_str());
        return false;
    }
    engine::Runtime& rt = stage.Rt();
    auto* window = rt.FindFirst<VyrWindow>();
    if (!window) {
        state.SkipWithError("no window");
        return false;
    }
    if (!rt.FindFirst<JVOChatView>())
        window->ShowSubView<JVOChatView>();
    rt.Frame(1.0 / 60.0);
    auto* chat = rt.FindFirst<ChatMsgListViewDemoScript>();
    const engine::Ref<ChatMsgDataSourceMgr> store = ChatMsgDataSourceMgr::Get();
    if (!chat || !store) {
        state.SkipWithError("the chat screen has no list or no message store");
        return false;
    }
    chat->ClearChat();
    for (int i = 0; i < count; ++i) {
        store->AppendOneMsg(i % 2 == 0 ? ChatMsgDataSourceMgr::kContactId : ChatMsgDataSourceMgr::kUserId,
                            "Message " + std::to_string(i) + ": see you at eight?");
    }
    // The last message goes through the screen's own path, which syncs the list and scrolls to the end.
    chat->OnAppendMsgBtnClicked(ChatMsgDataSourceMgr::kUserId, "On my way");
    for (int i = 0; i < 120; ++i)
        rt.Frame(1.0 / 60.0);
    return true;
}

void BM_ChatFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    if (!ShowChat(state, count))
        return;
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
BENCHMARK(BM_ChatFrame)->Arg(9)->Arg(99999)->Unit(benchmark::kMicrosecond);

}  // namespace
