#pragma once
// The MAX adapter's settings. Construction sets the defaults (no SDK key or ad unit ids, the AdMob ids from
// the packaged key settings, a banner at the bottom) and then fills the record from the "max_conf" text
// (ConfigureRecord: an empty text keeps the defaults, a member the text leaves out becomes empty, false or
// Top). Construction fails with MissingResourceError when a text is not packaged and with FormatError when
// one is not a JSON object.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "tsdk/ads/BannerPosition.h"
#include "tsdk/ads/ConfigureRecord.h"

namespace TSDK {

class MaxConfigureData final : public ConfigureRecord<MaxConfigureData> {
  public:
    static constexpr const char* kResource = "max_conf";

    MaxConfigureData();

    std::string SDKKey;
    std::string BannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string AndroidAdmobAppID;
    std::string IOSAdmobAppID;
    bool UseBanner = true;
    TSDK::BannerPosition BannerPosition = TSDK::BannerPosition::Bottom;

    void Reflect(engine::FieldVisitor& v);
};

}  // namespace TSDK
