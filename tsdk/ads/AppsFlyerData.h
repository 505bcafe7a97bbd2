#pragma once
// The "appsflyer_conf" text as read, before it is copied into an AppsFlyerConfigureData. Fields start empty
// and false, which is what a member missing from the text leaves.

#include <string>

#include "engine/core/FieldVisitor.h"

namespace TSDK {

class AppsFlyerData {
  public:
    std::string DevKey;
    std::string IOSAppID;
    bool ApplyToPrefab = false;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("DevKey", DevKey);
        v.Field("IOSAppID", IOSAppID);
        v.Field("ApplyToPrefab", ApplyToPrefab);
    }
};

}  // namespace TSDK
