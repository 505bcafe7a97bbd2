/*
 * Drives the mediation network and turns its events into AdsServices raises, through one static
 * table that pairs each network event with a handler. A set-up operation adds the table rows of
 * its own kind and stores the returned ids in _subscriptions under the same row index; OnShutdown
 * walks the table again and removes by those ids. Init has to come first, because it reads the
 * banner settings and starts the network. The subscribed callbacks refer to the adapter itself, so
 * OnShutdown has to run before the adapter is destroyed.
 */
#include "tsdk/ads/IronSourceAds.h"

#include <string>
#include <string_view>
#include <type_traits>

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

// The handler with the event's arguments when it takes them, else without. A function template of its own:
// inside the lambda below, clang 14 (the browser build's) checks the branch not taken once Handler is known.
template <auto Handler, class Self, class... Args>
void Call(Self& self, const Args&... args) {
    // A handler without parameters is not invocable with extra arguments and takes the else
    // branch, which drops them. A handler whose parameters do not fit the event lands there too
    // and fails to compile, so a wrong pairing of that sort shows up in the build.
    if constexpr (std::is_invocable_v<decltype(Handler), Self&, const Args&...>) {
        (self.*Handler)(args...);
    } else {
        (self.*Handler)();
    }
}

}  // namespace

// One table row. The event and the handler are template arguments of On, so its lambdas capture
// nothing and convert to plain function pointers; the adapter is handed in at the call, which lets
// one static table serve every instance.
struct IronSourceAds::Subscription {
    SetUp setUp;
    // Subscribes the handler of `self`; returns the subscription id.
    int (*add)(IronSourceAds& self);
    void (*remove)(int id);
};

// A row for the network's `Event` and the adapter's `Handler`. The event's error and placement are not
// read; the availability is passed on.
template <auto Event, auto Handler>
IronSourceAds::Subscription IronSourceAds::On(SetUp setUp) {
    return {setUp,
            [](IronSourceAds& self) {
                // The generic parameter list lets the same lambda fit events with different
                // arguments. It captures the adapter by reference, not a copy, so the handler
                // works on the live object.
                return (Agent().*Event).Add([&self](const auto&... args) { Call<Handler>(self, args...); });
            },
            [](int id) { (Agent().*Event).Remove(id); }};
}

std::span<const IronSourceAds::Subscription> IronSourceAds::Subscriptions() {
    using N = sdk::AdNetwork;
    using A = IronSourceAds;
    // Built once, on first use. A row's position is also its index in _subscriptions: row 0 is the
    // banner, rows 1 to 5 the interstitial, rows 6 to 11 the rewarded video. kHandlerCount must
    // equal the number of rows: a surplus row does not compile, while a missing one would be
    // zero-filled, which reads as SetUp::Banner with null functions that Subscribe would call.
    static const std::array<Subscription, kHandlerCount> table = {
        On<&N::onBannerAdLoadFailed, &A::OnLoadBannerFailed>(SetUp::Banner),
        On<&N::onInterstitialAdOpened, &A::OnInterstitialOpenEvent>(SetUp::Interstitial),
        On<&N::onInterstitialAdLoadFailed, &A::OnInterstitialAdLoadFailedEvent>(SetUp::Interstitial),
        On<&N::onInterstitialAdShowFailed, &A::OnInterstitialAdShowFailedEvent>(SetUp::Interstitial),
        On<&N::onInterstitialAdClosed, &A::OnInterstitialClosedEvent>(SetUp::Interstitial),
        On<&N::onInterstitialAdReady, &A::OnInterstitialAdReadyEvent>(SetUp::Interstitial),
        On<&N::onRewardedVideoAdOpened, &A::OnRewardedAdOpenEvent>(SetUp::RewardedVideo),
        On<&N::onRewardedVideoAdClosed, &A::OnRewardedAdCloseEvent>(SetUp::RewardedVideo),
        On<&N::onRewardedVideoAdReady, &A::OnRewardedAdReadyEvent>(SetUp::RewardedVideo),
        On<&N::onRewardedVideoAdLoadFailed, &A::OnRewardedAdLoadFailedEvent>(SetUp::RewardedVideo),
        On<&N::onRewardedVideoAdRewarded, &A::OnRewardedAdRewardedEvent>(SetUp::RewardedVideo),
        On<&N::onRewardedVideoAvailabilityChanged, &A::OnRewardedAdAvailabilityChangedEvent>(
            SetUp::RewardedVideo),
    };
    return table;
}

void IronSourceAds::Subscribe(SetUp setUp) {
    const auto rows = Subscriptions();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // With SetUp::Interstitial, for example, rows 1 to 5 match and each appends one id to the
        // vector of the same index; the other vectors stay as they are.
        if (rows[i].setUp == setUp)
            _subscriptions[i].push_back(rows[i].add(*this));
    }
}

IConfigureData* IronSourceAds::ConfigureData() {
    // The pointer is assigned only after the constructor has returned, so a construction that
    // throws leaves it null and the next call starts over.
    if (!_configureData)
        _configureData = std::make_unique<IronSourceConfigureData>();
    return _configureData.get();
}

void IronSourceAds::Init() {
    // PropertyAs throws when the property is missing or has another type, which ends Init before
    // the network is touched. The key below goes through PropertyText instead, where the same
    // cases give an empty text.
    _useBanner = PropertyAs<bool>(ConfigureData()->GetPropertyValue("UseBanner"), "UseBanner");
    _position =
        PropertyAs<BannerPosition>(ConfigureData()->GetPropertyValue("BannerPosition"), "BannerPosition");
    // Only the Android key, on every platform.
    const std::string appKey = PropertyText(ConfigureData()->GetPropertyValue("AndroidKey"));
    Agent().Init(appKey);
    Agent().ValidateIntegration();
    Agent().ShouldTrackNetworkState(true);
}

// Relies on the position read by Init; until then _position is Top and the banner would load at
// the upper edge.
void IronSourceAds::InitBanner() {
    LoadBanner();
    Subscribe(SetUp::Banner);
}

// Also the retry after a failed load, so a retry uses the same size and edge. A position that is
// neither Bottom nor Top requests nothing.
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
    // Subscribed before the first load, so that its ready or failure event finds a handler; a
    // failure nobody heard would not be followed by a reload.
    Subscribe(SetUp::Interstitial);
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
    Subscribe(SetUp::RewardedVideo);
}

bool IronSourceAds::IsRewardedVideoReady() {
    return Agent().IsRewardedVideoAvailable();
}

// Starts no load, so callers may ask after each failure without adding a request of their own.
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
    // In table order; each row takes back this adapter's latest subscription, nothing when it has none.
    const auto rows = Subscriptions();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A set-up operation that never ran leaves its rows empty, as row 0 is when the app uses
        // no banner.
        if (_subscriptions[i].empty())
            continue;
        rows[i].remove(_subscriptions[i].back());
        _subscriptions[i].pop_back();
    }
}

void IronSourceAds::OnLoadBannerFailed() {
    // No delay, no limit, no line: every failure is a new load at once.
    LoadBanner();
}

void IronSourceAds::OnInterstitialOpenEvent() {
    Write("[IronSource] OnInterstitialAdOpenEvent");
    AdsServices::Raise(AdsServices::OnInterstitialAdOpenEvent);
}

// Answered here alone: a new load is requested at once and no AdsServices slot is raised.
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

// Close and reward are forwarded separately, in the order the network reports them; nothing here
// remembers whether a reward came.
void IronSourceAds::OnRewardedAdCloseEvent() {
    Write("[IronSource] OnRewardedAdCloseEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdCloseEvent);
}

void IronSourceAds::OnRewardedAdReadyEvent() {
    Write("[IronSource] OnRewardedAdReadyEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdReadyEvent);
}

// Unlike the interstitial failure, this one is raised and not followed by a load here.
void IronSourceAds::OnRewardedAdLoadFailedEvent() {
    Write("[IronSource] OnRewardedAdLoadFailedEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdLoadFailedEvent);
}

void IronSourceAds::OnRewardedAdRewardedEvent() {
    Write("[IronSource] OnRewardedAdRewardedEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdRewardedEvent);
}

// The one handler with a parameter. Both changes are passed on, to available and to unavailable.
void IronSourceAds::OnRewardedAdAvailabilityChangedEvent(bool available) {
    Write("[IronSource] OnRewardedAdAvailabilityChangedEvent");
    AdsServices::Raise(AdsServices::OnRewardedAdAvailabilityChangedEvent, available);
}

}  // namespace TSDK::Ads
