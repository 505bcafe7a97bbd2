#pragma once
// The chat's message store: the two persons and the conversation, oldest message first. It starts with no
// messages; they live as long as the component (so across hiding and showing the chat screen) and go only
// with ClearChat. The persons are installed by the creation step. Get finds the store by searching the scene
// the first time, and again only once the cached one is gone. Main thread only.
// Usage:
//   ChatMsgDataSourceMgr::Get()->AppendOneMsg(1, "Hi");
//   const ChatMsg* last = ChatMsgDataSourceMgr::Get()->GetChatMsgByIndex(count - 1);

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "screens/ChatMsg.h"
#include "screens/PersonInfo.h"

class ChatMsgDataSourceMgr : public engine::Component {
  public:
    static constexpr int kContactId = 0;
    static constexpr int kUserId = 1;
    static constexpr const char* kContactName = "Quirra";

    // The store Get returns; empty until first use.
    static inline engine::Ref<ChatMsgDataSourceMgr> instance;

    std::map<int, PersonInfo> mPersonInfoDict;
    std::vector<ChatMsg> mChatMsgList;

    // The cached store; when it is gone, the first one on an active scene object (cached from then on).
    // Empty when the scene has none.
    static engine::Ref<ChatMsgDataSourceMgr> Get();

    // Installs the contact (0, "Quirra" icon) and the user (1, "avtar" icon) afresh.
    void Init();
    // nullptr when there is no person of that id.
    const PersonInfo* GetPersonInfo(int id) const;
    int TotalItemCount() const { return static_cast<int>(mChatMsgList.size()); }
    // nullptr for an index outside the messages. Valid until the conversation changes.
    const ChatMsg* GetChatMsgByIndex(int index) const;
    // Appends a text message from that sender, stamped with the local wall-clock time.
    void AppendOneMsg(int personId, const std::string& text);
    // Removes every message; the persons stay.
    void ClearChat() { mChatMsgList.clear(); }

  protected:
    void OnCreate() override { Init(); }
};
