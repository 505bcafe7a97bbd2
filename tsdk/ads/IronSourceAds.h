#pragma once
// The adapter the ads manager installs, over the ad mediation network (sdk::AdNetwork, fetched anew for each
// call). Init reads "UseBanner", "BannerPosition" and "AndroidKey" from the "ironsource_conf" record (built
// on the first use of ConfigureData and kept) and starts the network with the key. The set-up operations
// subscribe its handlers to the network's events; each handler writes one "[IronSource] " info line and
// passes the event on through the AdsServices slot of the same meaning. It keeps an interstitial coming: a
// new one is asked for after every load failure, show failure and close (on a close before the slot is
// raised), and a failed banner load is repeated at once. It never asks for a rewarded video: the network
// loads those itself. An interstitial show failure is passed on too, after its reload, so that its request
// is still answered. None of the operations checks that Init
// has run. Each call of a set-up operation subscribes again; OnShutdown takes back one subscription of each
// handler, this adapter's own only. Main thread only.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "tsdk/ads/BannerPosition.h"
#include "tsdk/ads/IAdvertisement.h"
#include "tsdk/ads/IConfigureData.h"

namespace TSDK::Ads {

class IronSourceAds final : public IAdvertisement {
  public:
    IronSourceAds() = default;
    ~IronSourceAds() override = default;
    IronSourceAds(const IronSourceAds&) = delete;
    IronSourceAds& operator=(const IronSourceAds&) = delete;

    // MissingResourceError or FormatError when "ironsource_conf" (or the packaged key settings) is missing or
    // not a JSON object; the next use tries again.
    IConfigureData* ConfigureData() override;
    bool UseBanner() const override { return _useBanner; }
    void Init() override;
    void InitBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    void InitInterstitial() override;
    bool IsInterstitialReady() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void InitRewardedVideo() override;
    bool IsRewardedVideoReady() override;
    // Writes "[IronSource] RewardedAd automatically load" and nothing else.
    void LoadRewardedVideo() override;
    void ShowRewardedVideo() override;
    void OnPause(bool pause) override;
    void OnShutdown() override;

    BannerPosition Position() const { return _position; }

  private:
    // The set-up operation that subscribes a handler; the table in the .cpp lists every handler once, with
    // its event, in subscription order.
    enum class SetUp { Banner, Interstitial, RewardedVideo };
    struct Subscription;
    static constexpr std::size_t kHandlerCount = 12;
    template <auto Event, auto Handler>
    static Subscription On(SetUp setUp);
    static std::span<const Subscription> Subscriptions();
    void Subscribe(SetUp setUp);

    void LoadBanner();
    void OnLoadBannerFailed();
    void OnInterstitialOpenEvent();
    void OnInterstitialAdLoadFailedEvent();
    void OnInterstitialAdShowFailedEvent();
    void OnInterstitialClosedEvent();
    void OnInterstitialAdReadyEvent();
    void OnRewardedAdOpenEvent();
    void OnRewardedAdCloseEvent();
    void OnRewardedAdReadyEvent();
    void OnRewardedAdLoadFailedEvent();
    void OnRewardedAdRewardedEvent();
    void OnRewardedAdAvailabilityChangedEvent(bool available);

    std::unique_ptr<IConfigureData> _configureData;
    bool _useBanner = false;
    BannerPosition _position = BannerPosition::Top;
    // This adapter's subscription ids, per table row, latest last.
    std::array<std::vector<int>, kHandlerCount> _subscriptions;
};

}  // namespace TSDK::Ads
