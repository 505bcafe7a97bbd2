#include "tsdk/ads/IronSourceAds.h"

#include <string>
#include <string_view>

#include "engine/runtime/Runtime.h"
#include "sdk/AdNetwork.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/ads/IronSourceConfigureData.h"
#include "tsdk/ads/PropertyValue.h"

namespace TSDK::Ads {

namespace {

sdk::AdNetwork& Agent() {
    return sdk::AdNetwork::Get();
}

void Write(std::string_view line) {
    engine::Runtime::Current().GetLog().Info(line);
}

template <class Event, class Handler>
void Subscribe(Event sdk::AdNetwork::*event, std::vector<int>& ids, Handler handler) {
    ids.push_back((Agent().*event).Add(std::move(handler)));
}

// Takes back this adapter's latest subscription of one handler; nothing when it has none.
template <class Event>
void Unsubscribe(Event sdk::AdNetwork::*event, std::vector<int>& ids) {
    if (ids.empty())
        return;
    (Agent().*event).Remove(ids.back());
    ids.pop_back();
}

}  // namespace

IConfigureData* IronSourceAds::ConfigureData() {
    if (!_configureData)
        _configureData = std::make_unique<IronSourceConfigureData>();
    return _configureData.get();
}

void IronSourceAds::Init() {
    _useBanner = PropertyAs<bool>(ConfigureData()->GetPropertyValue("UseBanner"), "UseBanner");
    _position =
        PropertyAs<BannerPosition>(ConfigureData()->GetPropertyValue("BannerPosition"), "BannerPosition");
    // Only the Android key, on every platform.
    const std::string appKey = PropertyText(ConfigureData()->GetPropertyValue("AndroidKey"));
    Agent().Init(appKey);
    Agent().ValidateIntegration();
    Agent().ShouldTrackNetworkState(true);
}

void IronSourceAds::InitBanner() {
    LoadBanner();
    Subscribe(&sdk::AdNetwork::onBannerAdLoadFailed, _subscriptions.bannerLoadFailed,
              [this](const sdk::AdError&) { OnLoadBannerFailed(); });
}

void IronSourceAds::LoadBanner() {
    if (_position == BannerPosition::Bottom) {
        Agent().LoadBanner(sdk::BannerSize::Smart, sdk::BannerEdge::Bottom);
    } else if (_position == BannerPosition::Top) {
        Agent().LoadBanner(sdk::BannerSize::Smart, sdk::BannerEdge::Top);
    }
}

void IronSourceAds::ShowBanner() {
    Agent().DisplayBanner();
}

void IronSourceAds::HideBanner() {
    Agent().HideBanner();
}

void IronSourceAds::InitInterstitial() {
    Subscribe(&sdk::AdNetwork::onInterstitialAdOpened, _subscriptions.interstitialOpen,
              [this] { OnInterstitialOpenEvent(); });
    Subscribe(&sdk::AdNetwork::onInterstitialAdLoadFailed, _subscriptions.interstitialLoadFailed,
              [this](const sdk::AdError&) { OnInterstitialAdLoadFailedEvent(); });
    Subscribe(&sdk::AdNetwork::onInterstitialAdShowFailed, _subscriptions.interstitialShowFailed,
              [this](const sdk::AdError&) { OnInterstitialAdShowFailedEvent(); });
    Subscribe(&sdk::AdNetwork::onInterstitialAdClosed, _subscriptions.interstitialClosed,
              [this] { OnInterstitialClosedEvent(); });
    Subscribe(&sdk::AdNetwork::onInterstitialAdReady, _subscriptions.interstitialReady,
              [this] { OnInterstitialAdReadyEvent(); });
    Agent().LoadInterstitial();
}

bool IronSourceAds::IsInterstitialReady() {
    return Agent().IsInterstitialReady();
}

void IronSourceAds::LoadInterstitial() {
    Agent().LoadInterstitial();
}

void IronSourceAds::ShowInterstitial() {
    Agent().ShowInterstitial();
}

void IronSourceAds::InitRewardedVideo() {
    Subscribe(&sdk::AdNetwork::onRewardedVideoAdOpened, _subscriptions.rewardedOpen,
              [this] { OnRewardedAdOpenEvent(); });
    Subscribe(&sdk::AdNetwork::onRewardedVideoAdClosed, _subscriptions.rewardedClose,
              [this] { OnRewardedAdCloseEvent(); });
    Subscribe(&sdk::AdNetwork::onRewardedVideoAdReady, _subscriptions.rewardedReady,
              [this] { OnRewardedAdReadyEvent(); });
    Subscribe(&sdk::AdNetwork::onRewardedVideoAdLoadFailed, _subscriptions.rewardedLoadFailed,
              [this](const sdk::AdError&) { OnRewardedAdLoadFailedEvent(); });
    Subscribe(&sdk::AdNetwork::onRewardedVideoAdRewarded, _subscriptions.rewardedRewarded,
              [this](const sdk::AdPlacement&) { OnRewardedAdRewardedEvent(); });
    Subscribe(&sdk::AdNetwork::onRewardedVideoAvailabilityChanged, _subscriptions.rewardedAvailabilityChanged,
              [this](bool available) { OnRewardedAdAvailabilityChangedEvent(available); });
}

bool IronSourceAds::IsRewardedVideoReady() {
    return Agent().IsRewardedVideoAvailable();
}

void IronSourceAds::LoadRewardedVideo() {
    Write("[IronSource] RewardedAd automatically load");
}

void IronSourceAds::ShowRewardedVideo() {
    Agent().ShowRewardedVideo();
}

void IronSourceAds::OnPause(bool pause) {
    Agent().OnApplicationPause(pause);
}

void IronSourceAds::OnShutdown() {
    Unsubscribe(&sdk::AdNetwork::onBannerAdLoadFailed, _subscriptions.bannerLoadFailed);
    Unsubscribe(&sdk::AdNetwork::onInterstitialAdOpened, _subscriptions.interstitialOpen);
    Unsubscribe(&sdk::AdNetwork::onInterstitialAdLoadFailed, _subscriptions.interstitialLoadFailed);
    Unsubscribe(&sdk::AdNetwork::onInterstitialAdShowFailed, _subscriptions.interstitialShowFailed);
    Unsubscribe(&sdk::AdNetwork::onInterstitialAdClosed, _subscriptions.interstitialClosed);
    Unsubscribe(&sdk::AdNetwork::onInterstitialAdReady, _subscriptions.interstitialReady);
    Unsubscribe(&sdk::AdNetwork::onRewardedVideoAdOpened, _subscriptions.rewardedOpen);
    Unsubscribe(&sdk::AdNetwork::onRewardedVideoAdClosed, _subscriptions.rewardedClose);
    Unsubscribe(&sdk::AdNetwork::onRewardedVideoAdReady, _subscriptions.rewardedReady);
    Unsubscribe(&sdk::AdNetwork::onRewardedVideoAdLoadFailed, _subscriptions.rewardedLoadFailed);
    Unsubscribe(&sdk::AdNetwork::onRewardedVideoAdRewarded, _subscriptions.rewardedRewarded);
    Unsubscribe(&sdk::AdNetwork::onRewardedVideoAvailabilityChanged,
                _subscriptions.rewardedAvailabilityChanged);
}

void IronSourceAds::OnLoadBannerFailed() {
    // No delay, no limit, no line: every failure is a new load at once.
    LoadBanner();
}

void IronSourceAds::OnInterstitialOpenEvent() {
    Write("[IronSource] OnInterstitialAdOpenEvent");
    AdsServices::Raise(AdsServices::OnInterstitialAdOpenEvent);
}

void IronSourceAds::OnInterstitialAdLoadFailedEvent() {
    Write("[IronSource] OnInterstitialAdLoadFailedEvent");
    LoadInterstitial();
}

void IronSourceAds::OnInterstitialAdShowFailedEvent() {
    Write("[IronSource] OnInterstitialAdShowFailedEvent");
    LoadInterstitial();
    // Passed on so that the request that asked for this show is still answered.
    AdsServices::Raise(AdsServices::OnInterstitialAdShowFailedEvent);
}

void IronSourceAds::OnInterstitialClosedEvent() {
    Write("[IronSource] OnInterstitialAdCloseEvent");
    // The next load is under way before the manager hears of the close.
    LoadInterstitial();
    AdsServices::Raise(AdsServices::OnInterstitialAdCloseEvent);
}

void IronSourceAds::OnInterstitialAdReadyEvent() {
    Write("[IronSource] OnInterstitialAdReadyEvent");
    AdsServices::Raise(AdsServices::OnInterstitialAdReadyEvent);
}

void IronSourceAds::OnRewardedAdOpenEvent() {
    Write("[IronSource] OnRewardedAdOpenEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdOpenEvent);
}

void IronSourceAds::OnRewardedAdCloseEvent() {
    Write("[IronSource] OnRewardedAdCloseEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdCloseEvent);
}

void IronSourceAds::OnRewardedAdReadyEvent() {
    Write("[IronSource] OnRewardedAdReadyEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdReadyEvent);
}

void IronSourceAds::OnRewardedAdLoadFailedEvent() {
    Write("[IronSource] OnRewardedAdLoadFailedEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdLoadFailedEvent);
}

void IronSourceAds::OnRewardedAdRewardedEvent() {
    Write("[IronSource] OnRewardedAdRewardedEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdRewardedEvent);
}

void IronSourceAds::OnRewardedAdAvailabilityChangedEvent(bool available) {
    Write("[IronSource] OnRewardedAdAvailabilityChangedEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdAvailabilityChangedEvent, available);
}

}  // namespace TSDK::Ads
