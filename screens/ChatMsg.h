#pragma once
// One message of the conversation.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "screens/MsgTypeEnum.h"

class ChatMsg {
  public:
    // 0 = the simulated contact, 1 = the user.
    int mPersonId = 0;
    MsgTypeEnum mMsgType = MsgTypeEnum::Str;
    // The text of a Str message.
    std::string mSrtMsg;
    // The sprite name of a Picture message.
    std::string mPicMsgSpriteName;
    // The local wall-clock time it was sent, "HH:MM"; empty for a message made by hand.
    std::string mTime;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("mPersonId", mPersonId);
        v.Field("mMsgType", mMsgType);
        v.Field("mSrtMsg", mSrtMsg);
        v.Field("mPicMsgSpriteName", mPicMsgSpriteName);
        v.Field("mTime", mTime);
    }
};
