#pragma once
// The "max_conf" text as read, before it is copied into a MaxConfigureData. Fields start empty, false and
// Top, which is what a member missing from the text leaves.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "tsdk/ads/BannerPosition.h"

namespace TSDK {

class MaxData {
  public:
    std::string SDKKey;
    std::string BannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string AndroidAdmobAppID;
    std::string IOSAdmobAppID;
    bool UseBanner = false;
    TSDK::BannerPosition BannerPosition = TSDK::BannerPosition::Top;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("SDKKey", SDKKey);
        v.Field("BannerAdUnitId", BannerAdUnitId);
        v.Field("InterstitialAdUnitId", InterstitialAdUnitId);
        v.Field("RewardedAdUnitId", RewardedAdUnitId);
        v.Field("AndroidAdmobAppID", AndroidAdmobAppID);
        v.Field("IOSAdmobAppID", IOSAdmobAppID);
        v.Field("UseBanner", UseBanner);
        v.Field("BannerPosition", BannerPosition);
    }
};

}  // namespace TSDK
