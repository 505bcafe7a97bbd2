/*
 * Finds the store in the running scene and caches it, fills the table of persons, and appends and
 * looks up messages in a vector. Appending adds only at the end, so the indices of earlier
 * messages do not shift.
 */
#include "screens/ChatMsgDataSourceMgr.h"

#include <chrono>
#include <cstdio>

#include "engine/runtime/Runtime.h"

namespace {

// "HH:MM" of the local wall clock, as a messenger stamps a message.
std::string LocalClockTime() {
    const auto local = engine::Runtime::Current().GetClock().NowLocal();
    // Flooring to days gives the latest local midnight. The seconds are then cut, not rounded, so
    // 09:05:59 becomes "09:05".
    const auto sinceMidnight = local - std::chrono::floor<std::chrono::days>(local);
    const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::minutes>(sinceMidnight)};
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()));
    return text;
}

}  // namespace

engine::Ref<ChatMsgDataSourceMgr> ChatMsgDataSourceMgr::Get() {
    if (!instance)
        instance = engine::Runtime::Current().FindFirst<ChatMsgDataSourceMgr>();
    return instance;
}

void ChatMsgDataSourceMgr::Init() {
    // Emptied first, so that a repeated Init leaves just the two persons set below.
    mPersonInfoDict.clear();
    mPersonInfoDict[kContactId] = PersonInfo{kContactId, kContactName, "Quirra"};
    mPersonInfoDict[kUserId] = PersonInfo{kUserId, "You", "avtar"};
}

const PersonInfo* ChatMsgDataSourceMgr::GetPersonInfo(int id) const {
    auto it = mPersonInfoDict.find(id);
    return it == mPersonInfoDict.end() ? nullptr : &it->second;
}

const ChatMsg* ChatMsgDataSourceMgr::GetChatMsgByIndex(int index) const {
    // Checked while the index is still signed: -1, the last position of an empty conversation,
    // returns here, whereas the cast below would turn it into a huge index.
    if (index < 0 || index >= TotalItemCount())
        return nullptr;
    return &mChatMsgList[static_cast<std::size_t>(index)];
}

void ChatMsgDataSourceMgr::AppendOneMsg(int personId, const std::string& text) {
    ChatMsg msg;
    msg.mPersonId = personId;
    msg.mMsgType = MsgTypeEnum::Str;
    msg.mSrtMsg = text;
    msg.mTime = LocalClockTime();
    mChatMsgList.push_back(std::move(msg));
}
