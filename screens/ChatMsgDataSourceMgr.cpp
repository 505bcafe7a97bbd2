#include "screens/ChatMsgDataSourceMgr.h"

#include "engine/runtime/Runtime.h"

engine::Ref<ChatMsgDataSourceMgr> ChatMsgDataSourceMgr::Get() {
    if (!instance)
        instance = engine::Runtime::Current().FindFirst<ChatMsgDataSourceMgr>();
    return instance;
}

void ChatMsgDataSourceMgr::Init() {
    mPersonInfoDict.clear();
    mPersonInfoDict[kContactId] = PersonInfo{kContactId, kContactName, "Quirra"};
    mPersonInfoDict[kUserId] = PersonInfo{kUserId, "You", "avtar"};
}

const PersonInfo* ChatMsgDataSourceMgr::GetPersonInfo(int id) const {
    auto it = mPersonInfoDict.find(id);
    return it == mPersonInfoDict.end() ? nullptr : &it->second;
}

const ChatMsg* ChatMsgDataSourceMgr::GetChatMsgByIndex(int index) const {
    if (index < 0 || index >= TotalItemCount())
        return nullptr;
    return &mChatMsgList[static_cast<std::size_t>(index)];
}

void ChatMsgDataSourceMgr::AppendOneMsg(int personId, const std::string& text) {
    ChatMsg msg;
    msg.mPersonId = personId;
    msg.mMsgType = MsgTypeEnum::Str;
    msg.mSrtMsg = text;
    mChatMsgList.push_back(std::move(msg));
}
