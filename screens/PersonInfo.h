#pragma once
// One person of the conversation.

#include <string>

#include "engine/core/FieldVisitor.h"

class PersonInfo {
  public:
    // As in ChatMsg::mPersonId.
    int mId = 0;
    // Display name; no row shows it.
    std::string mName;
    // Sprite name of the person's icon (looked up in ResManager).
    std::string mHeadIcon;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("mId", mId);
        v.Field("mName", mName);
        v.Field("mHeadIcon", mHeadIcon);
    }
};
