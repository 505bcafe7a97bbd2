#include "sdk/AdNetwork.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <unordered_map>

#include "engine/runtime/Runtime.h"
#include "engine/ui/AdOverlay.h"

namespace sdk {

namespace detail {
int NextSubscriptionId() {
    static std::atomic<int> next{0};
    return ++next;
}
}  // namespace detail

namespace {

std::unordered_map<const engine::Runtime*, std::unique_ptr<AdNetwork>>& Networks() {
    static std::unordered_map<const engine::Runtime*, std::unique_ptr<AdNetwork>> networks;
    return networks;
}

// Held by the runtime's event source (and the task that installs it): when the runtime ends and drops them,
// its network goes too, so a later runtime at the same address starts with a fresh one.
class RuntimeTie {
  public:
    explicit RuntimeTie(const engine::Runtime* runtime) : runtime_(runtime) {}
    RuntimeTie(const RuntimeTie&) = delete;
    RuntimeTie& operator=(const RuntimeTie&) = delete;
    ~RuntimeTie() { Networks().erase(runtime_); }

  private:
    const engine::Runtime* runtime_;
};

const char* EdgeName(BannerEdge edge) {
    return edge == BannerEdge::Top ? "Top" : "Bottom";
}

}  // namespace

AdNetwork& AdNetwork::Get() {
    return For(engine::Runtime::Current());
}

AdNetwork& AdNetwork::For(engine::Runtime& runtime) {
    auto& networks = Networks();
    if (const auto it = networks.find(&runtime); it != networks.end())
        return *it->second;
    AdNetwork& network = *networks.emplace(&runtime, std::make_unique<AdNetwork>(runtime)).first->second;
    auto tie = std::make_shared<RuntimeTie>(&runtime);
    // Installed from the queue, not here: this may run inside step 1 while the runtime walks its event
    // sources, and adding one then could move the one that is running.
    runtime.GetMainThreadQueue().Post(
        [&runtime, &network, tie] { runtime.AddEventSource([&network, tie] { network.Poll(); }); });
    return network;
}

AdNetwork::AdNetwork(engine::Runtime& runtime) : runtime_(runtime) {}

void AdNetwork::Init(std::string_view appKey) {
    RecordCall("Init");
    // A second start changes nothing, as with the real SDK.
    if (started_)
        return;
    started_ = true;
    appKey_ = std::string(appKey);
    StartRewardedLoadIfNeeded();
}

void AdNetwork::ValidateIntegration() {
    RecordCall("ValidateIntegration");
    ++integrationChecks_;
}

void AdNetwork::ShouldTrackNetworkState(bool track) {
    RecordCall(std::string("ShouldTrackNetworkState ") + (track ? "true" : "false"));
    trackingNetworkState_ = track;
}

void AdNetwork::LoadBanner(BannerSize, BannerEdge edge) {
    RecordCall(std::string("LoadBanner Smart ") + EdgeName(edge));
    if (!started_) {
        Deliver([this] { onBannerAdLoadFailed.Raise({AdError::kNotStarted, "the network is not started"}); });
        return;
    }
    bannerEdge_ = edge;
    StartLoad(banner_);
}

void AdNetwork::DisplayBanner() {
    RecordCall("DisplayBanner");
    bannerVisible_ = true;
    UpdateSafeArea();
}

void AdNetwork::HideBanner() {
    RecordCall("HideBanner");
    bannerVisible_ = false;
    UpdateSafeArea();
}

void AdNetwork::LoadInterstitial() {
    RecordCall("LoadInterstitial");
    if (!started_) {
        Deliver([this] {
            onInterstitialAdLoadFailed.Raise({AdError::kNotStarted, "the network is not started"});
        });
        return;
    }
    if (interstitial_.state == AdState::None)
        StartLoad(interstitial_);
}

bool AdNetwork::IsInterstitialReady() {
    RecordCall("IsInterstitialReady");
    // Ready means a show can happen now: not while every show is set to fail.
    return interstitial_.state == AdState::Ready && !showing_ && !settings_.showFailures;
}

void AdNetwork::ShowInterstitial() {
    RecordCall("ShowInterstitial");
    if (showing_) {
        FailShow(AdKind::Interstitial, AdError::kShowFailed, "another advertisement is showing");
        return;
    }
    if (interstitial_.state != AdState::Ready) {
        FailShow(AdKind::Interstitial, AdError::kNotReady, "no interstitial is loaded");
        return;
    }
    interstitial_.state = AdState::None;
    if (settings_.showFailures) {
        FailShow(AdKind::Interstitial, AdError::kShowFailed, "the interstitial could not be shown");
        return;
    }
    StartShow(AdKind::Interstitial);
    Deliver([this] { onInterstitialAdOpened.Raise(); });
}

bool AdNetwork::IsRewardedVideoAvailable() {
    RecordCall("IsRewardedVideoAvailable");
    return rewarded_.state == AdState::Ready && !showing_ && !settings_.showFailures;
}

void AdNetwork::ShowRewardedVideo() {
    RecordCall("ShowRewardedVideo");
    if (showing_) {
        FailShow(AdKind::RewardedVideo, AdError::kShowFailed, "another advertisement is showing");
        return;
    }
    if (rewarded_.state != AdState::Ready) {
        FailShow(AdKind::RewardedVideo, AdError::kNotReady, "no rewarded video is available");
        return;
    }
    rewarded_.state = AdState::None;
    Deliver([this] { onRewardedVideoAvailabilityChanged.Raise(false); });
    if (settings_.showFailures) {
        FailShow(AdKind::RewardedVideo, AdError::kShowFailed, "the rewarded video could not be shown");
        StartRewardedLoadIfNeeded();
        return;
    }
    StartShow(AdKind::RewardedVideo);
    Deliver([this] { onRewardedVideoAdOpened.Raise(); });
}

void AdNetwork::OnApplicationPause(bool paused) {
    RecordCall(std::string("OnApplicationPause ") + (paused ? "true" : "false"));
    paused_ = paused;
}

bool AdNetwork::Close() {
    if (!showing_)
        return false;
    // A viewer who closes before the watch time is over has not watched to the end.
    FinishShow(viewerShow_ ? Now() >= closeAt_ : settings_.watchToEnd);
    return true;
}

AdState AdNetwork::State(AdKind kind) const {
    if (showing_ == kind)
        return AdState::Showing;
    switch (kind) {
        case AdKind::Banner:
            return banner_.state;
        case AdKind::Interstitial:
            return interstitial_.state;
        case AdKind::RewardedVideo:
            return rewarded_.state;
    }
    return AdState::None;
}

double AdNetwork::ShowSecondsLeft() const {
    return showing_ ? std::max(0.0, closeAt_ - Now()) : 0.0;
}

engine::AdOverlay AdNetwork::Overlay() const {
    engine::AdOverlay overlay;
    if (showing_) {
        const bool rewarded = *showing_ == AdKind::RewardedVideo;
        overlay.fullScreen = rewarded ? engine::AdOverlay::FullScreen::RewardedVideo
                                      : engine::AdOverlay::FullScreen::Interstitial;
        overlay.secondsLeft = ShowSecondsLeft();
        // A rewarded video may be left early (for no reward); an interstitial only once it has been watched.
        overlay.closable = rewarded || overlay.secondsLeft <= 0;
    }
    if (banner_.state == AdState::Ready && bannerVisible_ && bannerEdge_)
        overlay.banner =
            *bannerEdge_ == BannerEdge::Top ? engine::AdOverlay::Edge::Top : engine::AdOverlay::Edge::Bottom;
    return overlay;
}

void AdNetwork::Poll() {
    const double now = Now();
    FinishLoads(now);
    // Every frame, as the screen may have changed its size since.
    UpdateSafeArea();
    if (showing_ && !viewerShow_ && now >= closeAt_)
        FinishShow(settings_.watchToEnd);
}

void AdNetwork::UpdateSafeArea() {
    // A banner on screen reserves its strip: the app lays out in the rest, as it would beside a real one.
    engine::Device& device = runtime_.GetDevice();
    const engine::AdOverlay overlay = Overlay();
    const int strip = overlay.banner
                          ? static_cast<int>(engine::AdOverlay::BannerStrip(
                                                 *overlay.banner, device.screenWidth, device.screenHeight)
                                                 .height)
                          : 0;
    device.insetTop = overlay.banner == engine::AdOverlay::Edge::Top ? strip : 0;
    device.insetBottom = overlay.banner == engine::AdOverlay::Edge::Bottom ? strip : 0;
}

void AdNetwork::RecordCall(const std::string& call) {
    if (callListener_)
        callListener_(call);
}

double AdNetwork::Now() const {
    return runtime_.GetTime().UnscaledTime();
}

void AdNetwork::Deliver(std::function<void()> raise) {
    // The network lives as long as its runtime, and so as long as the queue that holds this task.
    runtime_.GetMainThreadQueue().Post(std::move(raise));
}

void AdNetwork::StartLoad(Load& load) {
    load.state = AdState::Loading;
    load.readyAt = Now() + std::max(0.0, settings_.loadSeconds);
}

void AdNetwork::FinishLoads(double now) {
    const auto due = [now](const Load& load) {
        return load.state == AdState::Loading && now >= load.readyAt;
    };
    if (due(banner_)) {
        if (settings_.fillBanner) {
            banner_.state = AdState::Ready;
            UpdateSafeArea();
            Deliver([this] { onBannerAdLoaded.Raise(); });
        } else {
            banner_.state = AdState::None;
            Deliver([this] { onBannerAdLoadFailed.Raise({AdError::kNoFill, "no banner to fill"}); });
        }
    }
    if (due(interstitial_)) {
        if (settings_.fillInterstitial) {
            interstitial_.state = AdState::Ready;
            Deliver([this] { onInterstitialAdReady.Raise(); });
        } else {
            interstitial_.state = AdState::None;
            Deliver([this] {
                onInterstitialAdLoadFailed.Raise({AdError::kNoFill, "no interstitial to fill"});
            });
        }
    }
    if (due(rewarded_)) {
        if (settings_.fillRewarded) {
            rewarded_.state = AdState::Ready;
            Deliver([this] { onRewardedVideoAdReady.Raise(); });
            Deliver([this] { onRewardedVideoAvailabilityChanged.Raise(true); });
        } else {
            rewarded_.state = AdState::None;
            Deliver([this] {
                onRewardedVideoAdLoadFailed.Raise({AdError::kNoFill, "no rewarded video to fill"});
            });
            StartRewardedLoadIfNeeded();
        }
    }
}

void AdNetwork::StartShow(AdKind kind) {
    showing_ = kind;
    closeAt_ = Now() + std::max(0.0, settings_.watchSeconds);
    viewerShow_ = settings_.viewerCloses;
}

void AdNetwork::FinishShow(bool watchedToEnd) {
    const AdKind kind = *showing_;
    showing_.reset();
    if (kind == AdKind::Interstitial) {
        Deliver([this] { onInterstitialAdClosed.Raise(); });
        return;
    }
    // Each event is a task of its own, so a subscriber that fails on one does not swallow the next.
    if (watchedToEnd)
        Deliver([this] { onRewardedVideoAdRewarded.Raise({"DefaultRewardedVideo", "Virtual Item", 1}); });
    Deliver([this] { onRewardedVideoAdClosed.Raise(); });
    StartRewardedLoadIfNeeded();
}

void AdNetwork::FailShow(AdKind kind, int code, std::string description) {
    Deliver([this, kind, error = AdError{code, std::move(description)}] {
        if (kind == AdKind::Interstitial) {
            onInterstitialAdShowFailed.Raise(error);
        } else {
            onRewardedVideoAdShowFailed.Raise(error);
        }
    });
}

void AdNetwork::StartRewardedLoadIfNeeded() {
    if (started_ && rewarded_.state == AdState::None)
        StartLoad(rewarded_);
}

}  // namespace sdk
