/*
 * Copies the settings of a configuration record into the adapter's own fields during Init; the
 * accessors answer from those copies, so they show defaults before Init.
 */
#include "tsdk/ads/ApplovinMaxAds.h"

#include "engine/runtime/Runtime.h"
#include "tsdk/ads/MaxConfigureData.h"
#include "tsdk/ads/PropertyValue.h"

namespace TSDK::Ads {

IConfigureData* ApplovinMaxAds::ConfigureData() {
    if (!_configureData)
        _configureData = std::make_unique<MaxConfigureData>();
    // The adapter keeps ownership; the pointer is valid only while the adapter lives.
    return _configureData.get();
}

void ApplovinMaxAds::Init() {
    // Each value through the accessor anew: the first read builds the record.
    _useBanner = PropertyAs<bool>(ConfigureData()->GetPropertyValue("UseBanner"), "UseBanner");
    // If this read throws, the banner flag above has already changed while the ids keep their old
    // values.
    _position =
        PropertyAs<BannerPosition>(ConfigureData()->GetPropertyValue("BannerPosition"), "BannerPosition");
    _bannerAdId = PropertyText(ConfigureData()->GetPropertyValue("BannerAdUnitId"));
    _interstitialAdId = PropertyText(ConfigureData()->GetPropertyValue("InterstitialAdUnitId"));
    _rewardedAdId = PropertyText(ConfigureData()->GetPropertyValue("RewardedAdUnitId"));
}

void ApplovinMaxAds::LoadRewardedVideo() {
    engine::Runtime::Current().GetLog().Info("[MAX] RewardedAd load");
}

}  // namespace TSDK::Ads
