/*
 * Connects the message store to a list view that pulls its rows: each change passes on the new
 * item count, and the view calls back with an index, for which a row is taken from a template and
 * filled. The store is looked up again on each use, and its absence throws. The list view must be
 * assigned before the first frame, when the row provider is installed.
 */
#include "screens/ChatMsgListViewDemoScript.h"

#include "engine/core/SceneObject.h"
#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/ListItem4.h"

using engine::ListItem;
using engine::ListView;
using engine::Ref;

namespace {

ChatMsgDataSourceMgr& Store() {
    const Ref<ChatMsgDataSourceMgr> store = ChatMsgDataSourceMgr::Get();
    if (!store)
        throw engine::NullReferenceError(
            "the chat needs a message store (ChatMsgDataSourceMgr) in the scene");
    return *store;
}

}  // namespace

void ChatMsgListViewDemoScript::OnFirstFrame() {
    // The list view may outlive this controller; a provider whose controller is gone yields no rows.
    const Ref<ChatMsgListViewDemoScript> self(this);
    mLoopListView->InitListView(Store().TotalItemCount(), [self](ListView& listView, int index) {
        return self ? self->OnGetItemByIndex(listView, index) : Ref<ListItem>();
    });
}

void ChatMsgListViewDemoScript::OnAppendMsgBtnClicked(int personId, const std::string& text) {
    // The store changes first, because the sync reads its new count from there.
    Store().AppendOneMsg(personId, text);
    SyncCountAndScrollToEnd();
}

void ChatMsgListViewDemoScript::ClearChat() {
    Store().ClearChat();
    // With no messages this asks for item -1, which the list view ignores.
    SyncCountAndScrollToEnd();
}

void ChatMsgListViewDemoScript::SyncCountAndScrollToEnd() {
    const int count = Store().TotalItemCount();
    // The count is set before the move: after a fifth message the target is index 4, which exists
    // for the view only once its count is 5.
    mLoopListView->SetListItemCount(count, true);
    mLoopListView->MovePanelToItemIndex(count - 1, 0);
}

Ref<ListItem> ChatMsgListViewDemoScript::OnGetItemByIndex(ListView& listView, int index) {
    ChatMsgDataSourceMgr& store = Store();
    if (index < 0 || index >= store.TotalItemCount())
        return {};
    const ChatMsg* found = store.GetChatMsgByIndex(index);
    if (!found)
        return {};
    // A copy: making the row runs other code before the message is shown.
    const ChatMsg msg = *found;
    // A sender other than the contact gets the user's template, whatever the id.
    const char* templateName =
        msg.mPersonId == ChatMsgDataSourceMgr::kContactId ? kContactRowTemplate : kUserRowTemplate;
    Ref<ListItem> item = listView.NewListViewItem(templateName);
    auto* row = item->GetSceneObject().GetComponent<ListItem4>();
    if (!row)
        throw engine::NullReferenceError(std::string("the row template '") + templateName +
                                         "' has no ListItem4");
    // The flag sits on the item, so an item handed out a second time skips Init and only has its
    // data replaced.
    if (!item->setupDone) {
        item->setupDone = true;
        row->Init();
    }
    row->SetItemData(msg, index);
    return item;
}
