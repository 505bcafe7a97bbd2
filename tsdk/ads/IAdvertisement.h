#pragma once
// An ad network adapter: the only way the ads manager talks to a network. The manager calls Init, then
// InitBanner (only when UseBanner is true), InitInterstitial and InitRewardedVideo, once each, on its first
// frame, and OnShutdown when it is destroyed. ShowInterstitial and ShowRewardedVideo are called only after
// the matching readiness query answered true. What the adapter reports goes through the AdsServices slots:
// one close event for every advertisement shown, and for a rewarded video the reward event before its close
// event (or soon enough after it to come before the manager's deferred check). Main thread only.

namespace TSDK {

class IConfigureData;

class IAdvertisement {
  public:
    virtual ~IAdvertisement() = default;

    // The adapter's configuration record, or nullptr when it has none. The ads manager never reads it.
    virtual IConfigureData* ConfigureData() = 0;
    // Whether the app uses a banner; valid after Init.
    virtual bool UseBanner() const = 0;
    // Reads the configuration and starts the network SDK.
    virtual void Init() = 0;
    // Loads a banner at the configured position.
    virtual void InitBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // Subscribes to the network's interstitial events and starts loading one.
    virtual void InitInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    // Subscribes to the network's rewarded-video events.
    virtual void InitRewardedVideo() = 0;
    virtual bool IsRewardedVideoReady() = 0;
    // Asked for after each rewarded load failure.
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;
    // The app was paused (true) or resumed (false).
    virtual void OnPause(bool pause) = 0;
    // The ads manager is going: unsubscribe from the network's events.
    virtual void OnShutdown() = 0;
};

}  // namespace TSDK
