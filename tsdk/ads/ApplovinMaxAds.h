#pragma once
// A stub adapter for AppLovin MAX: Init reads its settings from the "max_conf" record (created on the first
// use of ConfigureData and kept), and every network operation is empty; there is no MAX SDK call to make.
// Both readiness queries answer true and no event is ever raised. The ads manager of this build does not
// install it.

#include <memory>
#include <string>

#include "tsdk/ads/BannerPosition.h"
#include "tsdk/ads/IAdvertisement.h"
#include "tsdk/ads/IConfigureData.h"

namespace TSDK::Ads {

class ApplovinMaxAds final : public IAdvertisement {
  public:
    // MissingResourceError or FormatError when "max_conf" is missing or not a JSON object.
    IConfigureData* ConfigureData() override;
    bool UseBanner() const override { return _useBanner; }
    // Reads "UseBanner", "BannerPosition", "BannerAdUnitId", "InterstitialAdUnitId" and "RewardedAdUnitId",
    // in that order. NullReferenceError when one of the first two is missing; an ad unit id that is missing
    // or not a text is taken as empty.
    void Init() override;
    void InitBanner() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void InitInterstitial() override {}
    bool IsInterstitialReady() override { return true; }
    void LoadInterstitial() override {}
    void ShowInterstitial() override {}
    void InitRewardedVideo() override {}
    bool IsRewardedVideoReady() override { return true; }
    // Writes "[MAX] RewardedAd load".
    void LoadRewardedVideo() override;
    void ShowRewardedVideo() override {}
    void OnPause(bool) override {}
    void OnShutdown() override {}

    BannerPosition Position() const { return _position; }
    const std::string& BannerAdId() const { return _bannerAdId; }
    const std::string& InterstitialAdId() const { return _interstitialAdId; }
    const std::string& RewardedAdId() const { return _rewardedAdId; }

  private:
    std::unique_ptr<IConfigureData> _configureData;
    bool _useBanner = false;
    BannerPosition _position = BannerPosition::Top;
    std::string _bannerAdId;
    std::string _interstitialAdId;
    std::string _rewardedAdId;
};

}  // namespace TSDK::Ads
