#include "tsdk/ads/AppsFlyerConfigureData.h"

#include "tsdk/ads/AdKeySettings.h"
#include "tsdk/ads/AppsFlyerData.h"
#include "tsdk/ads/ConfigureText.h"

namespace TSDK {

AppsFlyerConfigureData::AppsFlyerConfigureData() {
    DevKey = AdKeySettings::Load().appsFlyerDevKey;
    IOSAppID = "1234567890";
    BindData();
}

void AppsFlyerConfigureData::BindData() {
    const std::string text = ConfigureText::Load(kResource);
    if (text.empty())
        return;
    AppsFlyerData data;
    ConfigureText::Read(kResource, text, data);
    // Everything is copied, absent members included: the defaults only survive an empty text.
    DevKey = data.DevKey;
    IOSAppID = data.IOSAppID;
    ApplyToPrefab = data.ApplyToPrefab;
}

std::vector<PropertyInfo> AppsFlyerConfigureData::GetProperties() const {
    return ReflectionUtils::GetProperties<AppsFlyerConfigureData>();
}

PropertyValue AppsFlyerConfigureData::GetPropertyValue(std::string_view propertyName) const {
    return ReflectionUtils::GetPropertyValue(*this, propertyName);
}

std::span<const ReflectionUtils::Property<AppsFlyerConfigureData>> AppsFlyerConfigureData::Properties() {
    using R = AppsFlyerConfigureData;
    static const ReflectionUtils::Property<R> table[] = {
        {"DevKey", &R::DevKey},
        {"IOSAppID", &R::IOSAppID},
        {"ApplyToPrefab", &R::ApplyToPrefab},
    };
    return table;
}

}  // namespace TSDK
