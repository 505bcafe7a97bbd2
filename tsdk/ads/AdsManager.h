#pragma once
// The one entry point for advertisements. A screen asks for an interstitial or a rewarded video with a
// success callback (onReward) and a failure callback (onFail), a level, a difficulty and a placement name
// (which serve the analytics events only); once the advertisement has closed, exactly one of the two is
// called, from the main-thread queue after the close (never inside the close event). With nothing to show,
// onFail is called at once, before the request returns; an advertisement that the network fails to show
// anyway is answered with onFail from the main-thread queue, once. A rewarded request with no rewarded video
// ready is served as an interstitial request. Lifecycle: the creation step creates the adapter (an
// IronSourceAds) and registers the instance (see PersistentSingleton); the first frame initializes the
// adapter and fills the AdsServices slots with this manager's handlers; pause and resume go to the adapter;
// the destroy step shuts the adapter down and drops it. A failure in the adapter's Init ends the first frame
// there (the runtime logs it as an error line): no slot is filled and no close can reach the manager. Either
// callback may be empty; what a callback throws is logged and changes nothing here. Main thread only. Usage:
//   PersistentSingleton<AdsManager>::Instance().ShowRewardedAd(next, next, 0, LevelDifficulty::Hard, "Menu");

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "framework/PersistentSingleton.h"
#include "tsdk/ads/IAdvertisement.h"
#include "tsdk/analytics/LevelDifficulty.h"
#include "tsdk/analytics/NullableText.h"

namespace TSDK::Ads {

class AdsManager : public PersistentSingleton<AdsManager> {
  public:
    using Callback = std::function<void()>;

    static constexpr std::string_view InterstitialAdType = "interstitial";
    static constexpr std::string_view RewardedAdType = "rewarded_video";
    static constexpr std::string_view BannerAdType = "banner";

    void ShowInterstitialAd(Callback onReward, Callback onFail, std::int32_t level,
                            LevelDifficulty difficulty, NullableText where);
    void ShowRewardedAd(Callback onReward, Callback onFail, std::int32_t level, LevelDifficulty difficulty,
                        NullableText where);
    void ShowInterstitialAdCustom(Callback onReward, Callback onFail, std::int32_t level,
                                  LevelDifficulty difficulty, NullableText where);
    bool IsInterstitialAdReady();
    bool IsRewardedAdReady();
    // Only when the adapter uses a banner; otherwise nothing.
    void ShowBanner();
    void HideBanner();
    void ShowBannerCustom();

    // The adapter; NullReferenceError once the destroy step has dropped it.
    IAdvertisement& Advertisement() const;

    // The callbacks of the last request that showed an advertisement; never cleared.
    Callback OnReward;
    Callback OnFail;

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPause(bool pauseStatus) override;
    void OnDestroyStep() override;

  private:
    void Setup();
    void InitEvents();
    void OnInterstitialAdOpen();
    void OnInterstitialAdClosed();
    void OnInterstitialAdReady();
    void OnInterstitialAdShowFailed();
    void OnRewardedAdOpen();
    void OnRewardedAdClosed();
    void OnRewardedAdReady();
    void OnRewardedAdLoadFailed();
    void OnRewardedAdRewarded();
    void CheckReward();

    std::unique_ptr<IAdvertisement> _ads;
    bool _isFinishWatchAds = false;
};

}  // namespace TSDK::Ads
