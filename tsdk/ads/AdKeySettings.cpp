#include "tsdk/ads/AdKeySettings.h"

#include "tsdk/ads/ConfigureText.h"

namespace TSDK {

void AdKeySettings::Reflect(engine::FieldVisitor& v) {
    v.Field("ironSourceAndroidKey", ironSourceAndroidKey);
    v.Field("ironSourceIOSKey", ironSourceIOSKey);
    v.Field("admobAndroidAppID", admobAndroidAppID);
    v.Field("admobIOSAppID", admobIOSAppID);
    v.Field("appsFlyerDevKey", appsFlyerDevKey);
}

AdKeySettings AdKeySettings::Load() {
    AdKeySettings settings;
    ConfigureText::Read(kResource, ConfigureText::Load(kResource), settings);
    return settings;
}

}  // namespace TSDK
