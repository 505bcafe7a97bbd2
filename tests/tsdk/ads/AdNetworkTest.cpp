// The simulated ad network's guarantees: delivery through the main-thread queue, load and watch timing in
// unscaled time, one close per show, reward before close, rewarded videos loaded on its own, per-subscriber
// removal, and one network per runtime.
#include "sdk/AdNetwork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

using sdk::AdError;
using sdk::AdKind;
using sdk::AdNetwork;
using sdk::AdState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every event of the network as one entry, in delivery order.
class AdNetworkTest : public ::testing::Test {
  protected:
    // The body runs once all members are set up, so the network is already bound. Events that
    // carry a code or a name put it into the entry, which lets one list check order and details
    // together.
    AdNetworkTest() {
        network.onBannerAdLoaded.Add([this] { events.push_back("banner loaded"); });
        network.onBannerAdLoadFailed.Add(
            [this](const AdError& e) { events.push_back("banner failed " + Code(e)); });
        network.onInterstitialAdReady.Add([this] { events.push_back("inter ready"); });
        network.onInterstitialAdLoadFailed.Add(
            [this](const AdError& e) { events.push_back("inter load failed " + Code(e)); });
        network.onInterstitialAdOpened.Add([this] { events.push_back("inter opened"); });
        network.onInterstitialAdShowFailed.Add(
            [this](const AdError& e) { events.push_back("inter show failed " + Code(e)); });
        network.onInterstitialAdClosed.Add([this] { events.push_back("inter closed"); });
        network.onRewardedVideoAdReady.Add([this] { events.push_back("rv ready"); });
        network.onRewardedVideoAdLoadFailed.Add(
            [this](const AdError& e) { events.push_back("rv load failed " + Code(e)); });
        network.onRewardedVideoAvailabilityChanged.Add(
            [this](bool available) { events.push_back(available ? "rv available" : "rv unavailable"); });
        network.onRewardedVideoAdOpened.Add([this] { events.push_back("rv opened"); });
        network.onRewardedVideoAdShowFailed.Add(
            [this](const AdError& e) { events.push_back("rv show failed " + Code(e)); });
        network.onRewardedVideoAdRewarded.Add(
            [this](const sdk::AdPlacement& p) { events.push_back("rv rewarded " + p.name); });
        network.onRewardedVideoAdClosed.Add([this] { events.push_back("rv closed"); });
    }

    static std::string Code(const AdError& e) { return std::to_string(e.code); }
    // Empties the log as well, so each expectation covers just the events since the last call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    // Started, with a rewarded video and an interstitial loaded; the events so far taken.
    void StartLoaded() {
        // Init alone starts loading a rewarded video, while the interstitial has to be asked for.
        // 1.2 seconds outlast the default load time of both. A failed assertion here leaves this
        // function only, not the calling test.
        network.Init("key");
        network.LoadInterstitial();
        world.Seconds(1.2);
        ASSERT_THAT(Take(), ElementsAre("inter ready", "rv ready", "rv available"));
    }

    // Declared before world and so destroyed after it: the subscribed handlers write here for as
    // long as the runtime may still call them.
    std::vector<std::string> events;
    TestWorld world;
    // Bound through world.rt, so it has to stay declared after world. It refers to the runtime's
    // own network and owns nothing.
    AdNetwork& network = AdNetwork::For(world.rt);
};

TEST_F(AdNetworkTest, OneNetworkPerRuntimeAndAFreshOneAfterItsRuntimeEnds) {
    EXPECT_EQ(&AdNetwork::Get(), &network);
    EXPECT_EQ(&AdNetwork::For(world.rt), &network);
    // Runtimes made one after another may share an address; each still starts with a network of its own,
    // whether its network ever polled or not.
    for (const int frames : {0, 3}) {
        {
            // While this inner world lives, Get() answers with its network and no longer with the
            // fixture's.
            TestWorld other;
            AdNetwork::Get().Init("key");
            other.Frames(frames);
            EXPECT_NE(&AdNetwork::Get(), &network);
            EXPECT_TRUE(AdNetwork::Get().IsStarted());
        }
        TestWorld next;
        // A network looked up by the runtime's address alone could still be the started one of the
        // runtime that has just ended.
        EXPECT_FALSE(AdNetwork::Get().IsStarted());
    }
    // Starting the networks of the other runtimes has left this one untouched.
    EXPECT_FALSE(network.IsStarted());
}

TEST_F(AdNetworkTest, EventsArriveOnlyThroughTheMainThreadQueue) {
    StartLoaded();
    network.ShowInterstitial();
    // Showing merely queues the event: the handler has not run when the call returns, and the next
    // frame delivers it.
    EXPECT_THAT(events, IsEmpty());
    EXPECT_FALSE(world.rt.GetMainThreadQueue().Empty());
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("inter opened"));
}

TEST_F(AdNetworkTest, LoadsTakeLoadSecondsOfUnscaledTimeAndEndInOneEvent) {
    network.Settings().loadSeconds = 0.5;
    // With the time scale at 0, scaled time stands still, so a load measured in it would never
    // end.
    world.rt.GetTime().SetTimeScale(0);
    network.Init("key");
    network.LoadInterstitial();
    network.LoadInterstitial();  // one under way already: adds nothing
    // 0.4 seconds fall short of the 0.5 set above, and the 0.2 that follow bring the total to 0.6.
    // The second request must neither restart the wait nor add an event of its own.
    world.Seconds(0.4);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(network.State(AdKind::Interstitial), AdState::Loading);
    world.Seconds(0.2);
    EXPECT_THAT(Take(), ElementsAre("inter ready", "rv ready", "rv available"));
    EXPECT_TRUE(network.IsInterstitialReady());
    network.LoadInterstitial();  // ready already: adds nothing
    world.Seconds(1);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(AdNetworkTest, WithoutFillEachLoadFailsOnceAndRewardedVideosAreRetriedOnTheirOwn) {
    network.Settings().fillInterstitial = false;
    network.Settings().fillRewarded = false;
    network.Init("key");
    network.LoadInterstitial();
    // Rewarded attempts end about one second apart, so 3.1 seconds hold three failures. The
    // interstitial is tried once and then waits for the next request.
    world.Seconds(3.1);
    EXPECT_THAT(Take(), ElementsAre("inter load failed 509", "rv load failed 509", "rv load failed 509",
                                    "rv load failed 509"));
    network.Settings().fillRewarded = true;
    // The fourth attempt ends at about 4 of the 4.1 seconds run so far and already goes by the new
    // setting.
    world.Seconds(1);
    EXPECT_THAT(Take(), ElementsAre("rv ready", "rv available"));
    EXPECT_TRUE(network.IsRewardedVideoAvailable());
    EXPECT_FALSE(network.IsInterstitialReady());
}

// A load before Init fails with 508, unlike the 509 of a load without fill. It needs no load time:
// a single frame delivers the failure.
TEST_F(AdNetworkTest, LoadsBeforeInitFailAtOnce) {
    network.LoadInterstitial();
    network.LoadBanner(sdk::BannerSize::Smart, sdk::BannerEdge::Top);
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("inter load failed 508", "banner failed 508"));
    EXPECT_FALSE(network.IsRewardedVideoAvailable());
    // A show with nothing loaded fails with 520, the same code a used-up interstitial gives.
    network.ShowRewardedVideo();
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("rv show failed 520"));
}

TEST_F(AdNetworkTest, AShownInterstitialOpensThenClosesOnceAfterWatchSecondsAndIsUsedUp) {
    network.Settings().watchSeconds = 2;
    StartLoaded();
    network.ShowInterstitial();
    EXPECT_FALSE(network.IsInterstitialReady());
    EXPECT_FALSE(network.IsRewardedVideoAvailable());  // nothing else while one is on screen
    EXPECT_EQ(network.Showing(), AdKind::Interstitial);
    // At 1.9 of the 2 watch seconds the interstitial is still open; the next 0.2 take it past the
    // end.
    world.Seconds(1.9);
    EXPECT_THAT(Take(), ElementsAre("inter opened"));
    world.Seconds(0.2);
    EXPECT_THAT(Take(), ElementsAre("inter closed"));
    EXPECT_EQ(network.Showing(), std::nullopt);
    EXPECT_EQ(network.State(AdKind::Interstitial), AdState::None);
    // The interstitial is not loaded again by itself, so a second show has nothing to present.
    // Three seconds outlast the watch time, which would bring out a stray opening or closing.
    network.ShowInterstitial();
    world.Seconds(3);
    EXPECT_THAT(Take(), ElementsAre("inter show failed 520"));
}

TEST_F(AdNetworkTest, CloseEndsTheShowNowAndOnlyOnce) {
    StartLoaded();
    EXPECT_FALSE(network.Close());
    network.ShowInterstitial();
    network.ShowRewardedVideo();  // one at a time
    world.Frames(1);
    EXPECT_TRUE(network.Close());
    EXPECT_FALSE(network.Close());
    // Longer than the default watch time, so the close that was due by the clock would turn up
    // here if Close() had left it pending.
    world.Seconds(6);
    EXPECT_THAT(Take(), ElementsAre("inter opened", "rv show failed 521", "inter closed"));
    // The refused rewarded video is still there.
    EXPECT_TRUE(network.IsRewardedVideoAvailable());
}

TEST_F(AdNetworkTest, ShowFailuresReplaceOpenedAndClosedAndUseTheAdvertisementUp) {
    StartLoaded();
    // Switched on after loading, so both advertisements are there and it is the shows that fail.
    network.Settings().showFailures = true;
    // Neither counts as ready while a show cannot happen; asked for anyway, each show fails.
    EXPECT_FALSE(network.IsInterstitialReady());
    EXPECT_FALSE(network.IsRewardedVideoAvailable());
    network.ShowInterstitial();
    network.ShowRewardedVideo();
    world.Seconds(0.5);
    // The rewarded video is used up even by a failed show, and its loss of availability is
    // reported ahead of the failure. Interstitials have no such event.
    EXPECT_THAT(Take(), ElementsAre("inter show failed 521", "rv unavailable", "rv show failed 521"));
    EXPECT_FALSE(network.IsInterstitialReady());
    // The network loads the next rewarded video by itself.
    world.Seconds(0.6);
    EXPECT_THAT(Take(), ElementsAre("rv ready", "rv available"));
}

TEST_F(AdNetworkTest, AWatchedRewardedVideoRewardsBeforeItClosesAndTheNextOneLoadsByItself) {
    StartLoaded();
    network.ShowRewardedVideo();
    // Just past the default watch time, so the video runs to its end without a call to Close().
    world.Seconds(5.1);
    EXPECT_THAT(Take(),
                ElementsAre("rv unavailable", "rv opened", "rv rewarded DefaultRewardedVideo", "rv closed"));
    // Still loading 5.1 seconds after the show began, although a load takes about one: the next
    // load starts when the video ends, not when it opens.
    EXPECT_EQ(network.State(AdKind::RewardedVideo), AdState::Loading);
    world.Seconds(1);
    EXPECT_THAT(Take(), ElementsAre("rv ready", "rv available"));

    // With watchToEnd off the viewer leaves early, so the closing comes without a reward before
    // it.
    network.Settings().watchToEnd = false;
    network.ShowRewardedVideo();
    world.Frames(1);
    EXPECT_TRUE(network.Close());
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("rv unavailable", "rv opened", "rv closed"));
}

TEST_F(AdNetworkTest, BannerLoadsAtItsEdgeAndDisplayAndHideSetItsVisibility) {
    network.Init("key");
    network.LoadBanner(sdk::BannerSize::Smart, sdk::BannerEdge::Bottom);
    world.Seconds(1.1);
    EXPECT_THAT(Take(), ElementsAre("banner loaded", "rv ready", "rv available"));
    EXPECT_EQ(network.GetBannerEdge(), sdk::BannerEdge::Bottom);
    // A loaded banner is visible without any call to DisplayBanner().
    EXPECT_TRUE(network.IsBannerVisible());
    network.HideBanner();
    EXPECT_FALSE(network.IsBannerVisible());
    network.DisplayBanner();
    EXPECT_TRUE(network.IsBannerVisible());

    // A failed load does not fall back on the banner loaded before: the state goes to None.
    network.Settings().fillBanner = false;
    network.LoadBanner(sdk::BannerSize::Smart, sdk::BannerEdge::Top);
    world.Seconds(1.1);
    EXPECT_THAT(Take(), ElementsAre("banner failed 509"));
    EXPECT_EQ(network.State(AdKind::Banner), AdState::None);
}

TEST_F(AdNetworkTest, CallsAreReportedWithoutTheAppKeyAndInitTwiceChangesNothing) {
    std::vector<std::string> calls;
    network.SetCallListener([&calls](const std::string& call) { calls.push_back(call); });
    network.Init("secret-key");
    network.Init("other-key");
    network.ValidateIntegration();
    network.ShouldTrackNetworkState(true);
    network.OnApplicationPause(true);
    // The second Init is listed although it has no effect, and neither entry shows the key it was
    // given.
    EXPECT_THAT(calls, ElementsAre("Init", "Init", "ValidateIntegration", "ShouldTrackNetworkState true",
                                   "OnApplicationPause true"));
    EXPECT_EQ(network.AppKey(), "secret-key");
    EXPECT_EQ(network.IntegrationChecks(), 1);
    EXPECT_TRUE(network.IsTrackingNetworkState());
    EXPECT_TRUE(network.IsPaused());
    world.Seconds(1.1);
    EXPECT_THAT(Take(), ElementsAre("rv ready", "rv available"));  // one automatic load, not two
}

TEST(AdEventTest, SubscribersAreRemovedOneByOneAndARemovedOneIsNotCalledAnyMore) {
    // The first handler captures second by reference, since that id is assigned only after the
    // handler was added. By the time Raise runs, it holds the real id.
    sdk::AdEvent<int> event;
    std::vector<std::string> calls;
    int second = 0;
    const int first = event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);
    });
    second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    const int third = event.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });
    // The first handler removes the second in the middle of this call. The removal takes effect at
    // once, so the second is passed over in the same round, and the third must still get its turn.
    event.Raise(1);
    EXPECT_THAT(calls, ElementsAre("first 1", "third 1"));
    // Removing an id that is already gone reports false and changes nothing.
    EXPECT_FALSE(event.Remove(second));
    EXPECT_TRUE(event.Remove(first));
    sdk::AdEvent<int> other;
    EXPECT_FALSE(other.Remove(third));  // ids are not shared between events
    calls.clear();
    event.Raise(2);
    EXPECT_THAT(calls, ElementsAre("third 2"));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
