#include "tsdk/ads/AdsManager.h"

#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/ads/IronSourceAds.h"
#include "tsdk/analytics/LogAnalytic.h"

namespace TSDK::Ads {

void AdsManager::OnCreate() {
    // Every copy gets its adapter, also one that the base then destroys.
    Setup();
    PersistentSingleton<AdsManager>::OnCreate();
}

void AdsManager::Setup() {
    _ads = std::make_unique<IronSourceAds>();
}

IAdvertisement& AdsManager::Advertisement() const {
    if (!_ads)
        throw engine::NullReferenceError("the ads manager has no adapter any more");
    return *_ads;
}

void AdsManager::OnFirstFrame() {
    IAdvertisement& ads = Advertisement();
    ads.Init();
    // UseBanner is read from the configuration by Init.
    if (ads.UseBanner())
        ads.InitBanner();
    ads.InitInterstitial();
    ads.InitRewardedVideo();
    InitEvents();
}

void AdsManager::InitEvents() {
    // Bound weakly: the slots outlive the manager, and a destroyed manager must not be reached through them.
    const engine::Ref<AdsManager> self(this);
    const auto bind = [self](void (AdsManager::*handler)()) {
        return [self, handler] {
            if (AdsManager* manager = self.Get())
                (manager->*handler)();
        };
    };
    AdsServices::OnInterstitialAdOpenEvent = bind(&AdsManager::OnInterstitialAdOpen);
    AdsServices::OnInterstitialAdCloseEvent = bind(&AdsManager::OnInterstitialAdClosed);
    AdsServices::OnInterstitialAdReadyEvent = bind(&AdsManager::OnInterstitialAdReady);
    AdsServices::OnInterstitialAdShowFailedEvent = bind(&AdsManager::OnInterstitialAdShowFailed);
    AdsServices::OnRewardedAdOpenEvent = bind(&AdsManager::OnRewardedAdOpen);
    AdsServices::OnRewardedAdCloseEvent = bind(&AdsManager::OnRewardedAdClosed);
    AdsServices::OnRewardedAdReadyEvent = bind(&AdsManager::OnRewardedAdReady);
    AdsServices::OnRewardedAdLoadFailedEvent = bind(&AdsManager::OnRewardedAdLoadFailed);
    AdsServices::OnRewardedAdRewardedEvent = bind(&AdsManager::OnRewardedAdRewarded);
}

void AdsManager::ShowInterstitialAd(Callback onReward, Callback onFail, std::int32_t level,
                                    LevelDifficulty difficulty, NullableText where) {
    LogAnalytic::LogInterstitialAdCallEvent();
    _isFinishWatchAds = false;
    if (IsInterstitialAdReady()) {
        OnReward = std::move(onReward);
        OnFail = std::move(onFail);
        Advertisement().ShowInterstitial();
        LogAnalytic::LogAdShowMinorCustomEvent(InterstitialAdType, where);
        LogAnalytic::LogAdShowCustomEvent(InterstitialAdType, level, difficulty, where);
        return;
    }
    Advertisement().LoadInterstitial();
    // The stored pair stays as it was: this request is answered here and now.
    if (onFail)
        onFail();
}

void AdsManager::ShowRewardedAd(Callback onReward, Callback onFail, std::int32_t level,
                                LevelDifficulty difficulty, NullableText where) {
    LogAnalytic::LogRewardedAdCallEvent();
    if (!IsRewardedAdReady()) {
        // Served as an interstitial request in every respect; no rewarded load is asked for.
        ShowInterstitialAd(std::move(onReward), std::move(onFail), level, difficulty, where);
        return;
    }
    _isFinishWatchAds = false;
    OnReward = std::move(onReward);
    OnFail = std::move(onFail);
    Advertisement().ShowRewardedVideo();
    LogAnalytic::LogAdShowMinorCustomEvent(RewardedAdType, where);
    LogAnalytic::LogAdShowCustomEvent(RewardedAdType, level, difficulty, where);
}

void AdsManager::ShowInterstitialAdCustom(Callback onReward, Callback onFail, std::int32_t level,
                                          LevelDifficulty difficulty, NullableText where) {
    ShowInterstitialAd(std::move(onReward), std::move(onFail), level, difficulty, where);
}

bool AdsManager::IsInterstitialAdReady() {
    return Advertisement().IsInterstitialReady();
}

bool AdsManager::IsRewardedAdReady() {
    return Advertisement().IsRewardedVideoReady();
}

void AdsManager::ShowBanner() {
    IAdvertisement& ads = Advertisement();
    if (ads.UseBanner())
        ads.ShowBanner();
}

void AdsManager::HideBanner() {
    IAdvertisement& ads = Advertisement();
    if (ads.UseBanner())
        ads.HideBanner();
}

void AdsManager::ShowBannerCustom() {
    ShowBanner();
}

void AdsManager::OnInterstitialAdOpen() {
    LogAnalytic::LogInterstitialAdDisplayedEvent();
    LogAnalytic::LogAdOpenCustomEvent(InterstitialAdType);
}

void AdsManager::OnInterstitialAdClosed() {
    _isFinishWatchAds = true;
    LogAnalytic::LogAdCompleteCustomEvent(InterstitialAdType);
    CheckReward();
}

void AdsManager::OnInterstitialAdReady() {
    LogAnalytic::LogInterstitialAdApiCalledEvent();
}

void AdsManager::OnInterstitialAdShowFailed() {
    // A failed show never closes, so no check would ever answer its request: it fails here instead, from the
    // queue as a check would, so the caller is never re-entered from inside the network's event.
    const engine::Ref<AdsManager> self(this);
    engine::Runtime::Current().GetMainThreadQueue().Post([self] {
        if (AdsManager* manager = self.Get()) {
            const Callback callback = manager->OnFail;
            if (callback)
                callback();
        }
    });
}

void AdsManager::OnRewardedAdOpen() {
    LogAnalytic::LogRewardedAdDisplayedEvent();
    LogAnalytic::LogAdOpenCustomEvent(RewardedAdType);
}

void AdsManager::OnRewardedAdClosed() {
    // The flag stays: only a reward event makes a rewarded video count as watched.
    CheckReward();
}

void AdsManager::OnRewardedAdReady() {
    LogAnalytic::LogRewardedAdApiCalledEvent();
}

void AdsManager::OnRewardedAdLoadFailed() {
    Advertisement().LoadRewardedVideo();
}

void AdsManager::OnRewardedAdRewarded() {
    _isFinishWatchAds = true;
    LogAnalytic::LogRewardedAdCompleteEvent();
    LogAnalytic::LogAdCompleteCustomEvent(RewardedAdType);
}

void AdsManager::CheckReward() {
    // Decided when the queue runs the rest, not now: a reward event that comes after the close but before
    // then still counts. The flag and the callbacks are read at that moment and left as they are.
    const engine::Ref<AdsManager> self(this);
    engine::Runtime::Current().GetMainThreadQueue().Post([self] {
        AdsManager* manager = self.Get();
        if (!manager)
            return;
        // A copy: the callback may start a new request, which replaces the stored pair while it runs.
        const Callback callback = manager->_isFinishWatchAds ? manager->OnReward : manager->OnFail;
        if (callback)
            callback();
    });
}

void AdsManager::OnPause(bool pauseStatus) {
    Advertisement().OnPause(pauseStatus);
}

void AdsManager::OnDestroyStep() {
    Advertisement().OnShutdown();
    _ads.reset();
}

}  // namespace TSDK::Ads
