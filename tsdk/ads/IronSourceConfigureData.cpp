#include "tsdk/ads/IronSourceConfigureData.h"

#include "tsdk/ads/AdKeySettings.h"
#include "tsdk/ads/ConfigureText.h"
#include "tsdk/ads/IronSourceData.h"

namespace TSDK {

IronSourceConfigureData::IronSourceConfigureData() {
    const AdKeySettings keys = AdKeySettings::Load();
    AndroidKey = keys.ironSourceAndroidKey;
    IOSKey = keys.ironSourceIOSKey;
    AndroidAdmobAppID = keys.admobAndroidAppID;
    IOSAdmobAppID = keys.admobIOSAppID;
    BindData();
}

void IronSourceConfigureData::BindData() {
    const std::string text = ConfigureText::Load(kResource);
    if (text.empty())
        return;
    IronSourceData data;
    ConfigureText::Read(kResource, text, data);
    // Everything is copied, absent members included: the defaults only survive an empty text.
    AndroidKey = data.AndroidKey;
    IOSKey = data.IOSKey;
    AndroidAdmobAppID = data.AndroidAdmobAppID;
    IOSAdmobAppID = data.IOSAdmobAppID;
    UseBanner = data.UseBanner;
    BannerPosition = data.BannerPosition;
}

std::vector<PropertyInfo> IronSourceConfigureData::GetProperties() const {
    return ReflectionUtils::GetProperties<IronSourceConfigureData>();
}

PropertyValue IronSourceConfigureData::GetPropertyValue(std::string_view propertyName) const {
    return ReflectionUtils::GetPropertyValue(*this, propertyName);
}

std::span<const ReflectionUtils::Property<IronSourceConfigureData>> IronSourceConfigureData::Properties() {
    using R = IronSourceConfigureData;
    static const ReflectionUtils::Property<R> table[] = {
        {"AndroidKey", &R::AndroidKey},
        {"IOSKey", &R::IOSKey},
        {"AndroidAdmobAppID", &R::AndroidAdmobAppID},
        {"IOSAdmobAppID", &R::IOSAdmobAppID},
        {"UseBanner", &R::UseBanner},
        {"BannerPosition", &R::BannerPosition},
    };
    return table;
}

}  // namespace TSDK
