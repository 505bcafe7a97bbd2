#pragma once
// A stand-in for the ad mediation SDK: a simulated network behind the operations and events the ad adapter
// uses. There is one network per runtime, reached through Get() (the current runtime's) or For(runtime); it
// is made on first use and goes when its runtime ends. It is what the adapter calls "the platform agent".
//
// What it guarantees, whatever its settings (AdNetworkSettings):
// - every event is delivered on the main thread through the runtime's main-thread queue (step 5 of a frame),
//   in the order the network reports it, to the subscribers of that moment;
// - a load request ends in exactly one ready (for a banner: loaded) or load-failed event, after loadSeconds
//   of unscaled time; loads asked for before Init fail at once; an interstitial request while one is loading
//   or ready adds nothing, a banner load replaces the banner;
// - a show ends in either show-failed, or opened and then exactly one closed; a rewarded video the viewer has
//   watched to the end reports rewarded before closed. An advertisement closes by itself after watchSeconds,
//   or at once through Close(); with viewerCloses (the window) only through Close();
// - rewarded videos are loaded by the network on its own: after Init, after each show (once it has closed or
//   failed) and after each failed load, while none is available. Their ready and load-failed events and the
//   availability-changed event (true once one is loaded, false when it is shown) report it;
// - an interstitial is used up by its show; a new one has to be asked for;
// - "ready" and "available" mean that a show can happen now: both answer false while one is showing or
//   while showFailures is set (a show asked for anyway still fails, with its show-failed event).
// - a loaded, displayed banner reserves its strip: the device's safe-area inset at its edge is the strip's
//   height (canvases lay out in the rest), and goes back to 0 when the banner hides.
// The app key given to Init is kept for inspection only and is never written anywhere.
// Main thread only. Time is the runtime's unscaled time, read when the network polls: in step 1 of every
// frame once the poll is installed, which the first run of the main-thread queue after the network was made
// does. A shown advertisement is timed from the moment of the show.
//
// Usage:
//   sdk::AdNetwork& network = sdk::AdNetwork::Get();
//   network.onInterstitialAdReady.Add([] { ... });
//   network.Init(key);
//   network.LoadInterstitial();
//   if (network.IsInterstitialReady()) network.ShowInterstitial();
//   network.Settings().fillRewarded = false;   // the driver and tests steer it
//   network.Close();                            // the viewer closes the showing advertisement now
//   renderer.SetAdOverlaySource([&] { return network.Overlay(); });   // drawn over the app

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/AdError.h"
#include "sdk/AdEvent.h"
#include "sdk/AdNetworkSettings.h"
#include "sdk/AdPlacement.h"

namespace engine {
class Runtime;
struct AdOverlay;
}  // namespace engine

namespace sdk {

enum class BannerSize { Smart };
enum class BannerEdge { Top, Bottom };
enum class AdKind { Banner, Interstitial, RewardedVideo };
// Where one kind of advertisement stands. A banner that has loaded is Ready; Showing is for interstitials and
// rewarded videos on screen.
enum class AdState { None, Loading, Ready, Showing };

class AdNetwork {
  public:
    // The current runtime's network; NullReferenceError when no runtime is current.
    static AdNetwork& Get();
    static AdNetwork& For(engine::Runtime& runtime);

    explicit AdNetwork(engine::Runtime& runtime);
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The SDK's operations.
    void Init(std::string_view appKey);
    void ValidateIntegration();
    void ShouldTrackNetworkState(bool track);
    // Loads a banner at that edge of the screen, replacing the one there was. Once loaded it is visible
    // unless hidden.
    void LoadBanner(BannerSize size, BannerEdge edge);
    void DisplayBanner();
    void HideBanner();
    void LoadInterstitial();
    bool IsInterstitialReady();
    void ShowInterstitial();
    bool IsRewardedVideoAvailable();
    void ShowRewardedVideo();
    void OnApplicationPause(bool paused);

    // The SDK's events.
    AdEvent<AdError> onBannerAdLoadFailed;
    AdEvent<> onBannerAdLoaded;
    AdEvent<> onInterstitialAdOpened;
    AdEvent<AdError> onInterstitialAdLoadFailed;
    AdEvent<AdError> onInterstitialAdShowFailed;
    AdEvent<> onInterstitialAdClosed;
    AdEvent<> onInterstitialAdReady;
    AdEvent<> onRewardedVideoAdOpened;
    AdEvent<> onRewardedVideoAdClosed;
    AdEvent<> onRewardedVideoAdReady;
    AdEvent<AdError> onRewardedVideoAdLoadFailed;
    AdEvent<AdError> onRewardedVideoAdShowFailed;
    AdEvent<AdPlacement> onRewardedVideoAdRewarded;
    AdEvent<bool> onRewardedVideoAvailabilityChanged;

    // What the driver and tests steer and observe.
    AdNetworkSettings& Settings() { return settings_; }
    const AdNetworkSettings& Settings() const { return settings_; }
    // The viewer closes the showing advertisement now (its events follow through the queue). False when
    // nothing is showing. With viewerCloses a rewarded video closed before its watch time is over was not
    // watched to the end: it closes without a reward.
    bool Close();
    // Called with each SDK operation as it is made ("Init", "LoadBanner Smart Bottom", "ShowInterstitial",
    // "OnApplicationPause true"...); the app key is not part of it. Empty to stop.
    void SetCallListener(std::function<void(const std::string&)> listener) {
        callListener_ = std::move(listener);
    }

    bool IsStarted() const { return started_; }
    // The key Init was given. Never print or log it.
    const std::string& AppKey() const { return appKey_; }
    int IntegrationChecks() const { return integrationChecks_; }
    bool IsTrackingNetworkState() const { return trackingNetworkState_; }
    bool IsPaused() const { return paused_; }
    AdState State(AdKind kind) const;
    std::optional<BannerEdge> GetBannerEdge() const { return bannerEdge_; }
    bool IsBannerVisible() const { return bannerVisible_; }
    // The kind on screen and the seconds until its watch time is over (when, without viewerCloses, it closes
    // by itself).
    std::optional<AdKind> Showing() const { return showing_; }
    double ShowSecondsLeft() const;
    // What the network has on screen now, for drawing over the app: the advertisement showing, its countdown
    // and close control, and the banner when it is loaded and displayed.
    engine::AdOverlay Overlay() const;

  private:
    struct Load {
        AdState state = AdState::None;
        double readyAt = 0;
    };

    void Poll();
    void UpdateSafeArea();
    void RecordCall(const std::string& call);
    double Now() const;
    void Deliver(std::function<void()> raise);
    void StartLoad(Load& load);
    void FinishLoads(double now);
    void StartShow(AdKind kind);
    void FinishShow(bool watchedToEnd);
    void FailShow(AdKind kind, int code, std::string description);
    void StartRewardedLoadIfNeeded();

    engine::Runtime& runtime_;
    AdNetworkSettings settings_;
    std::function<void(const std::string&)> callListener_;
    bool started_ = false;
    std::string appKey_;
    int integrationChecks_ = 0;
    bool trackingNetworkState_ = false;
    bool paused_ = false;
    Load banner_;
    Load interstitial_;
    Load rewarded_;
    std::optional<BannerEdge> bannerEdge_;
    bool bannerVisible_ = true;
    std::optional<AdKind> showing_;
    double closeAt_ = 0;
    // The show waits for the viewer (viewerCloses when it started).
    bool viewerShow_ = false;
};

}  // namespace sdk
