#include "tsdk/ads/MaxConfigureData.h"

#include "tsdk/ads/AdKeySettings.h"
#include "tsdk/ads/ConfigureText.h"
#include "tsdk/ads/MaxData.h"

namespace TSDK {

MaxConfigureData::MaxConfigureData() {
    const AdKeySettings keys = AdKeySettings::Load();
    AndroidAdmobAppID = keys.admobAndroidAppID;
    IOSAdmobAppID = keys.admobIOSAppID;
    BindData();
}

void MaxConfigureData::BindData() {
    const std::string text = ConfigureText::Load(kResource);
    if (text.empty())
        return;
    MaxData data;
    ConfigureText::Read(kResource, text, data);
    // Everything is copied, absent members included: the defaults only survive an empty text.
    SDKKey = data.SDKKey;
    BannerAdUnitId = data.BannerAdUnitId;
    InterstitialAdUnitId = data.InterstitialAdUnitId;
    RewardedAdUnitId = data.RewardedAdUnitId;
    AndroidAdmobAppID = data.AndroidAdmobAppID;
    IOSAdmobAppID = data.IOSAdmobAppID;
    UseBanner = data.UseBanner;
    BannerPosition = data.BannerPosition;
}

std::vector<PropertyInfo> MaxConfigureData::GetProperties() const {
    return ReflectionUtils::GetProperties<MaxConfigureData>();
}

PropertyValue MaxConfigureData::GetPropertyValue(std::string_view propertyName) const {
    return ReflectionUtils::GetPropertyValue(*this, propertyName);
}

std::span<const ReflectionUtils::Property<MaxConfigureData>> MaxConfigureData::Properties() {
    using R = MaxConfigureData;
    static const ReflectionUtils::Property<R> table[] = {
        {"SDKKey", &R::SDKKey},
        {"BannerAdUnitId", &R::BannerAdUnitId},
        {"InterstitialAdUnitId", &R::InterstitialAdUnitId},
        {"RewardedAdUnitId", &R::RewardedAdUnitId},
        {"AndroidAdmobAppID", &R::AndroidAdmobAppID},
        {"IOSAdmobAppID", &R::IOSAdmobAppID},
        {"UseBanner", &R::UseBanner},
        {"BannerPosition", &R::BannerPosition},
    };
    return table;
}

}  // namespace TSDK
