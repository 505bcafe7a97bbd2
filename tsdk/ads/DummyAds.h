#pragma once
// A stub adapter that only writes what it is asked, one "[Dummy] " info line per operation. Both readiness
// queries answer true and no event is ever raised, so a request through it shows nothing and gets neither
// callback. It has no configuration and always uses a banner. The ads manager of this build does not install
// it.

#include "tsdk/ads/IAdvertisement.h"

namespace TSDK::Ads {

class DummyAds final : public IAdvertisement {
  public:
    DummyAds() : _useBanner(true) {}

    IConfigureData* ConfigureData() override { return nullptr; }
    bool UseBanner() const override { return _useBanner; }
    void Init() override;
    void InitBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    void InitInterstitial() override;
    bool IsInterstitialReady() override { return true; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void InitRewardedVideo() override;
    bool IsRewardedVideoReady() override { return true; }
    void LoadRewardedVideo() override;
    void ShowRewardedVideo() override;
    void OnPause(bool pause) override;
    void OnShutdown() override;

  private:
    bool _useBanner;
};

}  // namespace TSDK::Ads
