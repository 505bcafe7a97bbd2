// The IronSource adapter on its own, over the simulated network: what it passes to the network and in which
// order, the line it writes for each event, the slot it raises, its reloads, and its subscriptions.
#include "tsdk/ads/IronSourceAds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AdsTestWorld.h"
#include "tsdk/ads/AdsServices.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using TSDK::BannerPosition;
using TSDK::Ads::AdsServices;
using TSDK::Ads::IronSourceAds;

// Fixture that merges three sources into one ordered trace: calls into the network (entries
// starting "sdk:"), lines the adapter writes ("[IronSource]") and raised slots ("slot ..."). The
// slots are static members of AdsServices, so the constructor assigns each one anew for every
// test. Tests compare the whole trace with ElementsAre, so an extra, missing or reordered entry
// fails them.
class IronSourceAdsTest : public ::testing::Test {
  protected:
    IronSourceAdsTest() {
        // Every slot notes that it was raised, so the trace shows it among the lines and network calls.
        const auto note = [this](const char* slot) {
            // Copies only the pointer to the slot's text. That is enough because each caller
            // passes a string literal, which lives as long as the program.
            return [this, slot] { ads.Note(std::string("slot ") + slot); };
        };
        AdsServices::OnInterstitialAdOpenEvent = note("interstitial open");
        AdsServices::OnInterstitialAdCloseEvent = note("interstitial close");
        AdsServices::OnInterstitialAdReadyEvent = note("interstitial ready");
        AdsServices::OnInterstitialAdShowFailedEvent = note("interstitial show failed");
        AdsServices::OnRewardedAdOpenEvent = note("rewarded open");
        AdsServices::OnRewardedAdCloseEvent = note("rewarded close");
        AdsServices::OnRewardedAdReadyEvent = note("rewarded ready");
        AdsServices::OnRewardedAdLoadFailedEvent = note("rewarded load failed");
        AdsServices::OnRewardedAdRewardedEvent = note("rewarded rewarded");
        AdsServices::OnRewardedAdAvailabilityChangedEvent = [this](bool available) {
            ads.Note(std::string("slot rewarded availability ") + (available ? "true" : "false"));
        };
    }
    // Runs before the members are destroyed, so the adapter gives up its subscriptions while the
    // world still exists. Tests that already called OnShutdown reach it a second time here, so a
    // repeated shutdown must be harmless.
    ~IronSourceAdsTest() override { adapter.OnShutdown(); }

    // Init and the three set-up operations, as the ads manager does them; the trace so far taken.
    void SetUpAll() {
        adapter.Init();
        // Asked only after Init, which reads the configuration that the answer comes from.
        if (adapter.UseBanner())
            adapter.InitBanner();
        adapter.InitInterstitial();
        adapter.InitRewardedVideo();
        ads.TakeTrace();
    }

    // Declared before the adapter, so it is built first and destroyed last.
    AdsTestWorld ads;
    IronSourceAds adapter;
};

TEST_F(IronSourceAdsTest, InitReadsTheConfigurationAndStartsTheNetworkWithTheAndroidKey) {
    adapter.Init();
    // The complete start sequence; no banner, interstitial or rewarded load belongs to Init.
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("sdk: Init", "sdk: ValidateIntegration", "sdk: ShouldTrackNetworkState true"));
    EXPECT_EQ(ads.Network().AppKey(), "test-key");
    EXPECT_TRUE(adapter.UseBanner());
    EXPECT_EQ(adapter.Position(), BannerPosition::Bottom);
    // The same record serves every later read.
    EXPECT_EQ(adapter.ConfigureData(), adapter.ConfigureData());
}

TEST_F(IronSourceAdsTest, WithoutAKeyTheNetworkStartsWithEmptyText) {
    // This text has neither a key nor a BannerPosition. The absent position reads as Top, the same
    // edge that the value 0 gives in the banner test below.
    AdsTestWorld noKey(R"({"UseBanner": false})");
    IronSourceAds other;
    other.Init();
    EXPECT_TRUE(noKey.Network().IsStarted());
    EXPECT_EQ(noKey.Network().AppKey(), "");
    EXPECT_FALSE(other.UseBanner());
    EXPECT_EQ(other.Position(), BannerPosition::Top);
}

TEST_F(IronSourceAdsTest, AMissingOrNonJsonConfigurationEndsInitBeforeAnyNetworkCall) {
    // The first text breaks off inside a literal and cannot be parsed. The second is well-formed
    // JSON, but an array instead of an object. Both must end in the same error type.
    for (const char* text : {"{\"UseBanner\": tru", "[1, 2]"}) {
        SCOPED_TRACE(text);
        AdsTestWorld broken(text);
        IronSourceAds other;
        EXPECT_THROW(other.Init(), engine::FormatError);
        // The empty trace proves the order inside Init: the configuration is read before the first
        // network call, so a bad one leaves the network unstarted.
        EXPECT_THAT(broken.TakeTrace(), IsEmpty());
    }
    // Third way to fail: the resource directory holds no configuration at all, which gives a
    // different error type from unreadable text.
    TestWorldOptions empty;
    empty.resourcesDir = TestWorld::NewTempDir("no-resources");
    TestWorld bare(empty);
    IronSourceAds other;
    EXPECT_THROW(other.Init(), engine::MissingResourceError);
    EXPECT_FALSE(sdk::AdNetwork::Get().IsStarted());
    std::filesystem::remove_all(empty.resourcesDir);
}

TEST_F(IronSourceAdsTest, TheBannerLoadsAtTheConfiguredEdgeAndEachFailureLoadsItAgainOnce) {
    struct Case {
        const char* conf;
        std::vector<std::string> calls;
    };
    // Values 0 and 1 name the two edges. 7 names neither, so no load is expected, neither at first
    // nor later.
    const Case cases[] = {
        {R"({"UseBanner": true, "BannerPosition": 0})", {"sdk: LoadBanner Smart Top"}},
        {R"({"UseBanner": true, "BannerPosition": 1})", {"sdk: LoadBanner Smart Bottom"}},
        {R"({"UseBanner": true, "BannerPosition": 7})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        AdsTestWorld world(c.conf);
        // Set before InitBanner so that the very first load already fails.
        world.Network().Settings().fillBanner = false;
        // With half a second per load, failures fall at about 0.5 s and 1.0 s. The third load
        // would end at about 1.5 s, beyond the 1.2 s the test waits, so exactly two reloads are
        // seen.
        world.Network().Settings().loadSeconds = 0.5;
        IronSourceAds other;
        other.Init();
        // Drops the entries of Init, leaving only what InitBanner causes.
        world.TakeTrace();
        other.InitBanner();
        EXPECT_EQ(world.TakeTrace(), c.calls);
        // Two loads fail in 1.2 s: each brings exactly one new load, same size and edge, and no line.
        world.world.Seconds(1.2);
        // The expected trace is the first load repeated twice; for position 7 it stays empty, as
        // there is nothing to repeat.
        std::vector<std::string> again;
        for (int i = 0; i < 2; ++i)
            again.insert(again.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(world.TakeTrace(), again);
        other.OnShutdown();
    }
}

TEST_F(IronSourceAdsTest, InterstitialSetUpSubscribesThenLoadsAndItsEventsAreLoggedAndPassedOn) {
    // Set up by hand instead of through SetUpAll, so that no banner or rewarded events mix into
    // the trace.
    adapter.Init();
    ads.TakeTrace();
    adapter.InitInterstitial();
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("sdk: LoadInterstitial"));
    // Long enough for the load to finish; the adapter is told by event, not by the return of the
    // load call.
    ads.world.Seconds(1.1);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("[IronSource] OnInterstitialAdReadyEvent", "slot interstitial ready"));
    EXPECT_TRUE(adapter.IsInterstitialReady());
    // The readiness query at the head of the next trace comes from the expectation just above.
    // ShowInterstitial does not ask for readiness itself, as the show failure test confirms with
    // no query in its trace.
    adapter.ShowInterstitial();
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("sdk: IsInterstitialReady", "sdk: ShowInterstitial",
                            "[IronSource] OnInterstitialAdOpenEvent", "slot interstitial open"));
    // The close: its line, then the next load, then the slot.
    ads.Network().Close();
    // The event reaches the adapter with the next frame, so the trace is read only after one has
    // run.
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("[IronSource] OnInterstitialAdCloseEvent",
                                             "sdk: LoadInterstitial", "slot interstitial close"));
}

TEST_F(IronSourceAdsTest, InterstitialLoadAndShowFailuresAskForANewOneAndOnlyTheShowFailureIsPassedOn) {
    SetUpAll();
    // Lets the first interstitial become ready, so that the failure below comes from showing and
    // not from a missing ad.
    ads.world.Seconds(1.1);
    ads.TakeTrace();
    ads.Network().Settings().showFailures = true;
    adapter.ShowInterstitial();
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("sdk: ShowInterstitial", "[IronSource] OnInterstitialAdShowFailedEvent",
                            "sdk: LoadInterstitial", "slot interstitial show failed"));
    // Switched off after the reload was already requested, and it still decides that load: the
    // network settles the outcome when the load ends, not when it starts.
    ads.Network().Settings().fillInterstitial = false;
    ads.world.Seconds(1.1);
    // A failed load writes its line and asks again but raises no slot, so game code hears of show
    // failures only.
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("[IronSource] OnInterstitialAdLoadFailedEvent", "sdk: LoadInterstitial"));
}

TEST_F(IronSourceAdsTest, RewardedEventsAreLoggedAndPassedOnButNoLoadIsEverAskedFor) {
    SetUpAll();
    ads.world.Seconds(1.1);
    // Interstitial entries come first because SetUpAll prepares that format first. Nothing here
    // starts with "sdk:", since the rewarded ad became ready without any load call from the
    // adapter.
    EXPECT_THAT(
        ads.TakeTrace(),
        ElementsAre("[IronSource] OnInterstitialAdReadyEvent", "slot interstitial ready",
                    "[IronSource] OnRewardedAdReadyEvent", "slot rewarded ready",
                    "[IronSource] OnRewardedAdAvailabilityChangedEvent", "slot rewarded availability true"));
    EXPECT_TRUE(adapter.IsRewardedVideoReady());
    adapter.ShowRewardedVideo();
    // Long enough for the ad to run from opening to closing. Availability drops before the open
    // event, and the reward arrives before the close, so a listener can grant it while the ad is
    // still open.
    ads.world.Seconds(5.1);
    EXPECT_THAT(
        ads.TakeTrace(),
        ElementsAre("sdk: IsRewardedVideoAvailable", "sdk: ShowRewardedVideo",
                    "[IronSource] OnRewardedAdAvailabilityChangedEvent", "slot rewarded availability false",
                    "[IronSource] OnRewardedAdOpenEvent", "slot rewarded open",
                    "[IronSource] OnRewardedAdRewardedEvent", "slot rewarded rewarded",
                    "[IronSource] OnRewardedAdCloseEvent", "slot rewarded close"));
    // Affects the load that follows the shown ad, which the network starts by itself. Its failure
    // is logged and passed on, and no reload follows.
    ads.Network().Settings().fillRewarded = false;
    ads.world.Seconds(1);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("[IronSource] OnRewardedAdLoadFailedEvent", "slot rewarded load failed"));
    // Only writes a line; the trace holds no network call for it.
    adapter.LoadRewardedVideo();
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("[IronSource] RewardedAd automatically load"));
}

TEST_F(IronSourceAdsTest, BannerShowHideAndPauseGoToTheNetworkUnchanged) {
    // Init was not called in this test: these operations are forwarded without it, and the adapter
    // writes no line of its own.
    adapter.ShowBanner();
    adapter.HideBanner();
    adapter.OnPause(true);
    adapter.OnPause(false);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("sdk: DisplayBanner", "sdk: HideBanner", "sdk: OnApplicationPause true",
                            "sdk: OnApplicationPause false"));
}

TEST_F(IronSourceAdsTest, ShutdownTakesBackOnlyThisAdaptersSubscriptions) {
    SetUpAll();
    sdk::AdNetwork& network = ads.Network();
    // Remembered so the idle adapter's shutdown can be checked against the state just before it,
    // whatever the count is.
    const std::size_t subscribed = network.onInterstitialAdClosed.Count();
    {
        // Never initialized: its shutdown touches nothing of the live adapter's.
        IronSourceAds idle;
        idle.OnShutdown();
    }
    EXPECT_EQ(network.onInterstitialAdClosed.Count(), subscribed);
    // One subscription exists because the fixture's configuration turns the banner on, so SetUpAll
    // went through InitBanner once.
    EXPECT_EQ(network.onBannerAdLoadFailed.Count(), 1u);

    adapter.OnShutdown();
    // Covers the one banner, five interstitial and six rewarded events that the adapter listens
    // to. A newly subscribed event has to be added here, or a leftover handler would go unnoticed.
    for (const std::size_t count :
         {network.onBannerAdLoadFailed.Count(), network.onInterstitialAdOpened.Count(),
          network.onInterstitialAdLoadFailed.Count(), network.onInterstitialAdShowFailed.Count(),
          network.onInterstitialAdClosed.Count(), network.onInterstitialAdReady.Count(),
          network.onRewardedVideoAdOpened.Count(), network.onRewardedVideoAdClosed.Count(),
          network.onRewardedVideoAdReady.Count(), network.onRewardedVideoAdLoadFailed.Count(),
          network.onRewardedVideoAdRewarded.Count(), network.onRewardedVideoAvailabilityChanged.Count()}) {
        EXPECT_EQ(count, 0u);
    }
    // Loads begun in SetUpAll are still running and end within this time; with no handlers left,
    // the adapter must stay silent.
    ads.world.Seconds(1.1);
    EXPECT_THAT(ads.TakeTrace(), Not(Contains(HasSubstr("[IronSource]"))));
}

TEST_F(IronSourceAdsTest, EachSetUpCallSubscribesAgainAndEachShutdownTakesOneBack) {
    SetUpAll();
    // Adds a second set of interstitial handlers beside the one from SetUpAll.
    adapter.InitInterstitial();
    ads.world.Seconds(1.1);
    std::vector<std::string> ready;
    for (const std::string& entry : ads.TakeTrace()) {
        if (entry == "[IronSource] OnInterstitialAdReadyEvent")
            ready.push_back(entry);
    }
    // One ready event heard by two handlers gives two lines. Set-up therefore does not guard
    // against being called twice.
    EXPECT_EQ(ready.size(), 2u);
    adapter.OnShutdown();
    // Two subscriptions less one leaves one; the fixture's destructor takes back the other with
    // its own shutdown call.
    EXPECT_EQ(ads.Network().onInterstitialAdReady.Count(), 1u);
}

}  // namespace
