#pragma once
// The real chat screen opened on a bench::MenuStage with a history of its own: the chat shown through the
// window (once; a later call reuses it), its messages cleared, `count` messages from both persons in turn
// (the contact first) put in the message store, and the last one appended through the screen's own path,
// which syncs the list and scrolls to the end as a new message does; then two seconds of frames for the
// list to settle.
// Usage:
//   std::string problem;
//   ChatMsgListViewDemoScript* chat = bench::OpenChat(stage, 99999, lineOf, "On my way", problem);
//   if (!chat) state.SkipWithError(problem.c_str());

#include <functional>
#include <string>

#include "bench/MenuStage.h"
#include "framework/VyrWindow.h"
#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/ChatMsgListViewDemoScript.h"
#include "screens/JVOChatView.h"

namespace bench {

// The chat's list script, or nullptr with `problem` saying why it could not be opened.
inline ChatMsgListViewDemoScript* OpenChat(MenuStage& stage, int count,
                                           const std::function<std::string(int)>& lineOf,
                                           const std::string& last, std::string& problem) {
    if (!stage.Problem().empty()) {
        problem = stage.Problem().substr(0, 400);
        return nullptr;
    }
    engine::Runtime& rt = stage.Rt();
    auto* window = rt.FindFirst<VyrWindow>();
    if (!window) {
        problem = "no window";
        return nullptr;
    }
    if (!rt.FindFirst<JVOChatView>())
        window->ShowSubView<JVOChatView>();
    rt.Frame(1.0 / 60.0);
    auto* chat = rt.FindFirst<ChatMsgListViewDemoScript>();
    const engine::Ref<ChatMsgDataSourceMgr> store = ChatMsgDataSourceMgr::Get();
    if (!chat || !store) {
        problem = "the chat screen has no list or no message store";
        return nullptr;
    }
    chat->ClearChat();
    for (int i = 0; i < count; ++i)
        store->AppendOneMsg(i % 2 == 0 ? ChatMsgDataSourceMgr::kContactId : ChatMsgDataSourceMgr::kUserId,
                            lineOf(i));
    chat->OnAppendMsgBtnClicked(ChatMsgDataSourceMgr::kUserId, last);
    for (int i = 0; i < 120; ++i)
        rt.Frame(1.0 / 60.0);
    return chat;
}

}  // namespace bench
