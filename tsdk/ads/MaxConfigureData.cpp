/*
 * Builds the record from the packaged AdMob ids and then the text resource, and lists its fields
 * for access by name.
 */
#include "tsdk/ads/MaxConfigureData.h"

#include "tsdk/ads/AdKeySettings.h"

namespace TSDK {

MaxConfigureData::MaxConfigureData() {
    const AdKeySettings keys = AdKeySettings::Load();
    AndroidAdmobAppID = keys.admobAndroidAppID;
    IOSAdmobAppID = keys.admobIOSAppID;
    // Runs after the ids are set, so that the text's values win.
    BindData();
}

// A field left out here could not be listed, found or cleared by name-based access.
void MaxConfigureData::Reflect(engine::FieldVisitor& v) {
    v.Field("SDKKey", SDKKey);
    v.Field("BannerAdUnitId", BannerAdUnitId);
    v.Field("InterstitialAdUnitId", InterstitialAdUnitId);
    v.Field("RewardedAdUnitId", RewardedAdUnitId);
    v.Field("AndroidAdmobAppID", AndroidAdmobAppID);
    v.Field("IOSAdmobAppID", IOSAdmobAppID);
    v.Field("UseBanner", UseBanner);
    v.Field("BannerPosition", BannerPosition);
}

}  // namespace TSDK
