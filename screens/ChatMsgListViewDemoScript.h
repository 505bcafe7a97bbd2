#pragma once
// The chat's list controller: keeps the list view's item count in step with the message store, scrolls to
// the newest message, and builds the row of each item position the list view asks for, from "ItemPrefab1"
// (the contact's messages) or "ItemPrefab2" (the user's). Its first-frame step hands the list view the
// store's message count and the row provider. Main thread only.
// Usage:
//   chatMsgList->OnAppendMsgBtnClicked(1, "Hi");   // appended as the user's message, scrolled to
//   chatMsgList->ClearChat();

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/ListItem.h"
#include "engine/ui/ListView.h"

class ChatMsgListViewDemoScript : public engine::Component {
  public:
    static constexpr const char* kContactRowTemplate = "ItemPrefab1";
    static constexpr const char* kUserRowTemplate = "ItemPrefab2";

    engine::Ref<engine::ListView> mLoopListView;

    // Appends a text message from that sender, grows the list to match and scrolls to the new message.
    // NullReferenceError when the scene has no message store.
    void OnAppendMsgBtnClicked(int personId, const std::string& text);
    // Empties the conversation and the list.
    void ClearChat();
    // The row of item `index`, made from the sender's template and filled in; empty for an index outside the
    // messages.
    engine::Ref<engine::ListItem> OnGetItemByIndex(engine::ListView& listView, int index);

    void Reflect(engine::FieldVisitor& v) override { v.Field("mLoopListView", mLoopListView); }

  protected:
    void OnFirstFrame() override;

  private:
    // Shows the store's count, keeping the scroll position, then moves to the last item.
    void SyncCountAndScrollToEnd();
};
