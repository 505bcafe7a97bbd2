/*
 * Builds the record in two steps, packaged keys first and the text resource second, and lists its
 * fields for access by name.
 */
#include "tsdk/ads/IronSourceConfigureData.h"

#include "tsdk/ads/AdKeySettings.h"

namespace TSDK {

IronSourceConfigureData::IronSourceConfigureData() {
    const AdKeySettings keys = AdKeySettings::Load();
    AndroidKey = keys.ironSourceAndroidKey;
    IOSKey = keys.ironSourceIOSKey;
    AndroidAdmobAppID = keys.admobAndroidAppID;
    IOSAdmobAppID = keys.admobIOSAppID;
    // Has to come last: the keys assigned above would otherwise overwrite what the text supplied.
    BindData();
}

void IronSourceConfigureData::Reflect(engine::FieldVisitor& v) {
    v.Field("AndroidKey", AndroidKey);
    v.Field("IOSKey", IOSKey);
    v.Field("AndroidAdmobAppID", AndroidAdmobAppID);
    v.Field("IOSAdmobAppID", IOSAdmobAppID);
    v.Field("UseBanner", UseBanner);
    v.Field("BannerPosition", BannerPosition);
}

}  // namespace TSDK
