/*
 * Gives the attribution record its starting values and lists its properties by name.
 */
#include "tsdk/ads/AppsFlyerConfigureData.h"

#include "tsdk/ads/AdKeySettings.h"

namespace TSDK {

AppsFlyerConfigureData::AppsFlyerConfigureData() {
    DevKey = AdKeySettings::Load().appsFlyerDevKey;
    IOSAppID = "1234567890";
    // Comes last, since later assignments would overwrite what the text supplied.
    BindData();
}

void AppsFlyerConfigureData::Reflect(engine::FieldVisitor& v) {
    v.Field("DevKey", DevKey);
    v.Field("IOSAppID", IOSAppID);
    v.Field("ApplyToPrefab", ApplyToPrefab);
}

}  // namespace TSDK
