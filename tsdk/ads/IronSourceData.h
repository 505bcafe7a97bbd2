#pragma once
// The "ironsource_conf" text as read, before it is copied into an IronSourceConfigureData. Fields start
// empty, false and Top, which is what a member missing from the text leaves.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "tsdk/ads/BannerPosition.h"

namespace TSDK {

class IronSourceData {
  public:
    std::string AndroidKey;
    std::string IOSKey;
    std::string AndroidAdmobAppID;
    std::string IOSAdmobAppID;
    bool UseBanner = false;
    TSDK::BannerPosition BannerPosition = TSDK::BannerPosition::Top;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("AndroidKey", AndroidKey);
        v.Field("IOSKey", IOSKey);
        v.Field("AndroidAdmobAppID", AndroidAdmobAppID);
        v.Field("IOSAdmobAppID", IOSAdmobAppID);
        v.Field("UseBanner", UseBanner);
        v.Field("BannerPosition", BannerPosition);
    }
};

}  // namespace TSDK
