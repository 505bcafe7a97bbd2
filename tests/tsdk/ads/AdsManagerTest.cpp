// The ads manager over the IronSource adapter and the simulated network: start-up and the singleton, the log
// and call order of each request, the outcome of each situation, the deferred check, and failures.
#include "tsdk/ads/AdsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AdsTestWorld.h"
#include "framework/PersistentSingleton.h"
#include "tsdk/ads/AdTesting.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/ads/InstallStartupHooks.h"
#include "tsdk/ads/Runner.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using TSDK::LevelDifficulty;
using TSDK::PersistentSingleton;
using TSDK::Ads::AdsManager;
using TSDK::Ads::AdsServices;

// Each test gets a fresh runtime and an empty outcome list. The tests read two records side by
// side: `outcomes` tells which callback ran and how often, while the trace in `ads` tells when it
// ran among the log lines and network calls.
class AdsManagerTest : public ::testing::Test {
  protected:
    // Runs the manager's first frame and lets the first loads finish: an interstitial and a rewarded video
    // are ready (when the settings fill them); the trace so far is dropped.
    AdsManager& Start() {
        // Run only creates the manager; the adapter is initialized on the first frame after it,
        // and the ads arrive some time later. 1.2 simulated seconds cover both, so a request made
        // after Start finds what the settings allow.
        TSDK::Runner::Run();
        ads.world.Seconds(1.2);
        ads.TakeTrace();
        return Manager();
    }
    static AdsManager& Manager() { return PersistentSingleton<AdsManager>::Instance(); }
    // A callback that notes its name in the outcomes and in the trace.
    AdsManager::Callback Outcome(std::string name) {
        // The name is captured by value because the manager keeps the callback and may call it
        // frames later, after this function has returned.
        return [this, name] {
            outcomes.push_back(name);
            ads.Note("callback " + name);
        };
    }

    AdsTestWorld ads;
    std::vector<std::string> outcomes;
};

TEST_F(AdsManagerTest, RunMakesOneKeptManagerThatInstanceReturnsWithoutMakingAnother) {
    ads.world.rt.AddStartupHook([](engine::Runtime&) {});
    TSDK::Ads::InstallStartupHooks(ads.world.rt);
    const std::size_t before = ads.world.rt.SceneObjectCount();
    ads.world.rt.RunStartupHooks();
    ASSERT_EQ(ads.world.rt.SceneObjectCount(), before + 1);
    engine::SceneObject* object = ads.world.rt.FindByPath("[AdsManager]");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKeptAcrossLoads());
    AdsManager& manager = Manager();
    EXPECT_EQ(object->GetComponent<AdsManager>(), &manager);
    EXPECT_TRUE(manager.IsEnabledInstance());
    EXPECT_EQ(ads.world.rt.SceneObjectCount(), before + 1);
    // Kept across a scene load.
    ads.world.rt.LoadScene("Main");
    EXPECT_EQ(&Manager(), &manager);
    EXPECT_TRUE(ads.world.Errors().empty());
}

// No Run here, so Instance itself has to create the object. The name tells the two paths apart:
// "[AdsManager]" comes from the start-up hook, "[PersistentSingleton-AdsManager]" from Instance.
// Both objects are kept across loads.
TEST_F(AdsManagerTest, InstanceMakesAKeptManagerWhenThereIsNone) {
    AdsManager& manager = Manager();
    EXPECT_EQ(manager.GetSceneObject().GetName(), "[PersistentSingleton-AdsManager]");
    EXPECT_TRUE(manager.GetSceneObject().IsKeptAcrossLoads());
    EXPECT_EQ(&Manager(), &manager);
}

TEST_F(AdsManagerTest, ASecondManagerDestroysItsOwnObjectAndTheFirstKeepsServing) {
    AdsManager& first = Start();
    const std::size_t before = ads.world.rt.SceneObjectCount();
    engine::SceneObject& copy = ads.world.rt.CreateSceneObject("Copy");
    // The duplicate removes its object inside AddComponent, with no frame in between: the next two
    // checks already see it dead and the object count back at its old value. `copy` can still be
    // asked whether it is alive, but the component that AddComponent returns is not used.
    copy.AddComponent<AdsManager>();
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_EQ(ads.world.rt.SceneObjectCount(), before);
    ads.world.Frames(2);
    EXPECT_EQ(&Manager(), &first);
    // The copy's adapter was never initialized: no second start, and the first's subscriptions and slots
    // still carry its requests to the end.
    first.ShowInterstitialAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Home");
    ads.Network().Close();
    ads.world.Frames(2);
    EXPECT_THAT(outcomes, ElementsAre("reward"));
    EXPECT_THAT(ads.trace, Not(Contains("sdk: Init")));
    EXPECT_TRUE(ads.world.Errors().empty());
}

TEST_F(AdsManagerTest, FirstFrameInitializesTheAdapterInOrderAndFillsEightSlots) {
    // Run alone touches neither the network nor the event hub: the trace is empty and the close
    // slot unset until the first frame. Code that runs between the two must not expect ad events
    // yet.
    TSDK::Runner::Run();
    EXPECT_THAT(ads.TakeTrace(), IsEmpty());
    EXPECT_FALSE(AdsServices::OnInterstitialAdCloseEvent);
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("sdk: Init", "sdk: ValidateIntegration", "sdk: ShouldTrackNetworkState true",
                            "sdk: LoadBanner Smart Bottom", "sdk: LoadInterstitial"));
    for (const auto* slot :
         {&AdsServices::OnInterstitialAdOpenEvent, &AdsServices::OnInterstitialAdCloseEvent,
          &AdsServices::OnInterstitialAdReadyEvent, &AdsServices::OnRewardedAdOpenEvent,
          &AdsServices::OnRewardedAdCloseEvent, &AdsServices::OnRewardedAdReadyEvent,
          &AdsServices::OnRewardedAdLoadFailedEvent, &AdsServices::OnRewardedAdRewardedEvent}) {
        EXPECT_TRUE(*slot);
    }
    // The availability event is left without a handler. That is why the adapter's line for it, the
    // last one in the list below, has no [Dummy] line after it.
    EXPECT_FALSE(AdsServices::OnRewardedAdAvailabilityChangedEvent);
    // The first frame asked for a banner and an interstitial, yet a rewarded video arrives as
    // well: the network loads those unasked, so no load call for one appears in the trace.
    ads.world.Seconds(1.2);
    EXPECT_THAT(
        ads.TakeTrace(),
        ElementsAre("[IronSource] OnInterstitialAdReadyEvent", "[Dummy] SendInterstitialAdApiCalledEvent",
                    "[IronSource] OnRewardedAdReadyEvent", "[Dummy] SendRewardedAdApiCalledEvent",
                    "[IronSource] OnRewardedAdAvailabilityChangedEvent"));
}

TEST_F(AdsManagerTest, ARewardedLoadFailureOnlyWritesTheAutomaticLoadLine) {
    ads.Network().Settings().fillRewarded = false;
    TSDK::Runner::Run();
    ads.world.Frames(1);
    ads.TakeTrace();
    ads.world.Seconds(1.2);
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("[IronSource] OnInterstitialAdReadyEvent",
                                             "[Dummy] SendInterstitialAdApiCalledEvent",
                                             "[IronSource] OnRewardedAdLoadFailedEvent",
                                             "[IronSource] RewardedAd automatically load"));
}

TEST_F(AdsManagerTest, AnInterstitialRequestLogsShowsAndSucceedsAfterTheClose) {
    AdsManager& manager = Start();
    manager.ShowInterstitialAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Home");
    // These five lines come before any frame has passed, so the call itself asks whether an ad is
    // ready, shows it and logs it, in that order. The place and difficulty are logged in lower
    // case: "Home" becomes "home", Hard becomes "hard".
    EXPECT_THAT(
        ads.TakeTrace(),
        ElementsAre(
            "[Dummy] SendInterstitialAdCallEvent", "sdk: IsInterstitialReady", "sdk: ShowInterstitial",
            "[Dummy] SendAdShowMinorCustomEvent - AdType: interstitial,  Where: home",
            "[Dummy] SendAdShowCustomEvent - AdType: interstitial, Level: 0, Difficulty: hard, Where: home"));
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("[IronSource] OnInterstitialAdOpenEvent",
                                             "[Dummy] SendInterstitialAdDisplayedEvent",
                                             "[Dummy] SendAdOpenCustomEvent - AdType: interstitial"));
    ads.Network().Close();
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("[IronSource] OnInterstitialAdCloseEvent", "sdk: LoadInterstitial",
                            "[Dummy] SendAdCompleteCustomEvent - AdType: interstitial"));
    // Decided by the deferred check, never inside the close event.
    EXPECT_THAT(outcomes, IsEmpty());
    // The second frame after Close runs the check. This is why other tests step two frames after a
    // close: one to deliver the close event, one to run the callback.
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("callback reward"));
}

TEST_F(AdsManagerTest, ARewardedRequestLogsShowsAndSucceedsWithTheRewardBeforeTheClose) {
    AdsManager& manager = Start();
    manager.ShowRewardedAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Menu");
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("[Dummy] SendRewardedAdCallEvent", "sdk: IsRewardedVideoAvailable",
                            "sdk: ShowRewardedVideo",
                            "[Dummy] SendAdShowMinorCustomEvent - AdType: rewarded_video,  Where: menu",
                            "[Dummy] SendAdShowCustomEvent - AdType: rewarded_video, Level: 0, Difficulty: "
                            "hard, Where: menu"));
    // Close is not called here: 5.1 seconds let the simulated video run to its end and close by
    // itself. The reward event comes first and logs the completion; the callback still waits for
    // the check after the close.
    ads.world.Seconds(5.1);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("[IronSource] OnRewardedAdAvailabilityChangedEvent",
                            "[IronSource] OnRewardedAdOpenEvent", "[Dummy] SendRewardedAdDisplayedEvent",
                            "[Dummy] SendAdOpenCustomEvent - AdType: rewarded_video",
                            "[IronSource] OnRewardedAdRewardedEvent", "[Dummy] SendRewardedAdCompleteEvent",
                            "[Dummy] SendAdCompleteCustomEvent - AdType: rewarded_video",
                            "[IronSource] OnRewardedAdCloseEvent", "callback reward"));
    EXPECT_THAT(ads.world.AllLines(), Not(Contains(HasSubstr("test-key"))));
}

TEST_F(AdsManagerTest, WithoutARewardedVideoTheRequestIsServedAsAnInterstitial) {
    ads.Network().Settings().fillRewarded = false;
    AdsManager& manager = Start();
    manager.ShowRewardedAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Chat");
    // The rewarded call is logged before the fallback is known, then the request runs through the
    // same steps as a direct interstitial request. From there the ad type is logged as
    // interstitial, and the place "Chat" is carried over.
    EXPECT_THAT(
        ads.TakeTrace(),
        ElementsAre(
            "[Dummy] SendRewardedAdCallEvent", "sdk: IsRewardedVideoAvailable",
            "[Dummy] SendInterstitialAdCallEvent", "sdk: IsInterstitialReady", "sdk: ShowInterstitial",
            "[Dummy] SendAdShowMinorCustomEvent - AdType: interstitial,  Where: chat",
            "[Dummy] SendAdShowCustomEvent - AdType: interstitial, Level: 0, Difficulty: hard, Where: chat"));
    ads.Network().Close();
    ads.world.Frames(2);
    // An interstitial has no reward event, so closing it is enough for the reward callback.
    EXPECT_THAT(outcomes, ElementsAre("reward"));
}

TEST_F(AdsManagerTest, WithNothingReadyTheRequestFailsAtOnceAfterAskingForAnInterstitial) {
    ads.Network().Settings().fillInterstitial = false;
    ads.Network().Settings().fillRewarded = false;
    AdsManager& manager = Start();
    manager.ShowRewardedAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Menu");
    // No frame has passed, so the failure callback ran inside ShowRewardedAd, and a caller must be
    // ready for that. The load request goes out before the callback, so that a later request may
    // find an interstitial.
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("[Dummy] SendRewardedAdCallEvent", "sdk: IsRewardedVideoAvailable",
                            "[Dummy] SendInterstitialAdCallEvent", "sdk: IsInterstitialReady",
                            "sdk: LoadInterstitial", "callback fail"));
}

// Every situation of a request, and the one callback it gets: during the call, and in all.
TEST_F(AdsManagerTest, EachRequestIsAnsweredByExactlyOneCallback) {
    // `atOnce` is what the request has called by the time it returns, `inAll` what it has called
    // after 12 more seconds. Both are compared with the same growing list: {"fail"} twice means
    // one failure during the call and none after, while {} followed by {"reward"} means the answer
    // came from the deferred check.
    struct Case {
        const char* name;
        std::function<void(sdk::AdNetworkSettings&)> settings;
        bool rewarded;
        std::vector<std::string> atOnce;
        std::vector<std::string> inAll;
    };
    const Case cases[] = {
        {"interstitial, none ready", [](auto& s) { s.fillInterstitial = false; }, false, {"fail"}, {"fail"}},
        {"interstitial, shown and closed", [](auto&) {}, false, {}, {"reward"}},
        // Nothing counts as ready while every show would fail, so the request is answered at once.
        {"interstitial, shows set to fail",
         [](auto& s) { s.showFailures = true; },
         false,
         {"fail"},
         {"fail"}},
        {"rewarded, shows set to fail", [](auto& s) { s.showFailures = true; }, true, {"fail"}, {"fail"}},
        {"rewarded, reward before the close", [](auto&) {}, true, {}, {"reward"}},
        {"rewarded, closed without a reward", [](auto& s) { s.watchToEnd = false; }, true, {}, {"fail"}},
        {"rewarded, none ready, an interstitial ready",
         [](auto& s) { s.fillRewarded = false; },
         true,
         {},
         {"reward"}},
        {"rewarded, nothing ready",
         [](auto& s) {
             s.fillRewarded = false;
             s.fillInterstitial = false;
         },
         true,
         {"fail"},
         {"fail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own runtime, which is current while it lives, so Manager() finds this
        // world's manager rather than one in the fixture's `ads`. The end of the loop body clears
        // the static event hub for the next case.
        AdsTestWorld world;
        c.settings(world.Network().Settings());
        TSDK::Runner::Run();
        world.world.Seconds(1.2);
        std::vector<std::string> got;
        const auto note = [&got](const char* what) { return [&got, what] { got.push_back(what); }; };
        if (c.rewarded) {
            Manager().ShowRewardedAd(note("reward"), note("fail"), 0, LevelDifficulty::Hard, "Menu");
        } else {
            Manager().ShowInterstitialAd(note("reward"), note("fail"), 0, LevelDifficulty::Hard, "Home");
        }
        EXPECT_EQ(got, c.atOnce);
        world.world.Seconds(12);
        EXPECT_EQ(got, c.inAll);
        EXPECT_TRUE(world.world.Errors().empty());
    }
}

// A show the network fails after saying it could happen still answers its request, once, with the failure.
TEST_F(AdsManagerTest, AnInterstitialThatFailsToShowAnywayIsAnsweredOnceWithItsFailure) {
    ads.Network().Settings().watchSeconds = 1000;
    AdsManager& manager = Start();
    manager.ShowInterstitialAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Home");
    ads.world.Frames(1);
    ads.TakeTrace();
    // Raised by hand on the network, since the settings don't lead here: with showFailures set
    // nothing counts as ready, and no show is tried.
    ads.Network().onInterstitialAdShowFailed.Raise({520, "gone"});
    EXPECT_THAT(outcomes, IsEmpty());
    ads.world.Frames(3);
    EXPECT_THAT(outcomes, ElementsAre("fail"));
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("[IronSource] OnInterstitialAdShowFailedEvent",
                                             "sdk: LoadInterstitial", "callback fail"));
}

TEST_F(AdsManagerTest, ARewardRaisedAfterTheCloseButBeforeTheCheckStillCounts) {
    ads.Network().Settings().watchSeconds = 1000;  // the network's own close stays out of the way
    AdsManager& manager = Start();
    manager.ShowRewardedAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Menu");
    ads.world.Frames(1);
    // Both events are raised on the hub directly, in the reverse of their usual order and within
    // one frame. The close only schedules the check; the reward sets the flag before that check
    // reads it, so the result is a success.
    AdsServices::Raise(AdsServices::OnRewardedAdCloseEvent);
    AdsServices::Raise(AdsServices::OnRewardedAdRewardedEvent);
    EXPECT_THAT(outcomes, IsEmpty());
    ads.world.Frames(1);
    EXPECT_THAT(outcomes, ElementsAre("reward"));
}

TEST_F(AdsManagerTest, ARewardRaisedAfterTheCheckSetsTheFlagButCallsNothing) {
    ads.Network().Settings().watchSeconds = 1000;
    AdsManager& manager = Start();
    manager.ShowRewardedAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Menu");
    ads.world.Frames(1);
    AdsServices::Raise(AdsServices::OnRewardedAdCloseEvent);
    // This one frame is the difference from the test before: the check has run and found the flag
    // unset before the reward arrives.
    ads.world.Frames(1);
    EXPECT_THAT(outcomes, ElementsAre("fail"));
    AdsServices::Raise(AdsServices::OnRewardedAdRewardedEvent);
    ads.world.Frames(2);
    EXPECT_THAT(outcomes, ElementsAre("fail"));
    // The flag is set now: the next close, with nothing new shown, answers the stored pair with a success.
    AdsServices::Raise(AdsServices::OnRewardedAdCloseEvent);
    ads.world.Frames(1);
    EXPECT_THAT(outcomes, ElementsAre("fail", "reward"));
}

// Pins down what a failed request changes: it resets the success flag, which is shared between
// requests, but leaves the stored callbacks of the earlier request in place.
TEST_F(AdsManagerTest, ANewRequestBeforeTheCheckTurnsAnInterstitialCloseIntoTheStoredFailure) {
    AdsManager& manager = Start();
    manager.ShowInterstitialAd(Outcome("first reward"), Outcome("first fail"), 0, LevelDifficulty::Hard,
                               "Home");
    ads.world.Frames(1);
    ads.Network().Close();
    // Exactly one frame: it delivers the close, which sets the flag and schedules the check. After
    // a second one the first request would already have been answered with "first reward".
    ads.world.Frames(1);
    // The close is in and its check pending; a request with nothing ready resets the flag and fails at once.
    manager.ShowInterstitialAd(Outcome("second reward"), Outcome("second fail"), 0, LevelDifficulty::Hard,
                               "Home");
    ads.world.Frames(1);
    // The check then calls the pair of the last request that showed something.
    EXPECT_THAT(outcomes, ElementsAre("second fail", "first fail"));
}

TEST_F(AdsManagerTest, ACloseWithNothingStoredCallsNothing) {
    Start();
    AdsServices::Raise(AdsServices::OnInterstitialAdCloseEvent);
    AdsServices::Raise(AdsServices::OnRewardedAdCloseEvent);
    ads.world.Frames(2);
    // The rewarded close adds no line, because that ad's completion is logged with the reward
    // event. The adapter's own lines and its reload are missing too, since the events enter at the
    // hub without passing through the adapter.
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("[Dummy] SendAdCompleteCustomEvent - AdType: interstitial"));
    EXPECT_THAT(outcomes, IsEmpty());
}

TEST_F(AdsManagerTest, AFailingCallbackIsLoggedAndTheManagerGoesOn) {
    AdsManager& manager = Start();
    manager.ShowInterstitialAd([] { throw std::runtime_error("the next screen is missing"); },
                               Outcome("fail"), 0, LevelDifficulty::Hard, "Home");
    ads.Network().Close();
    ads.world.Frames(2);
    // The exception is caught and logged, and the failure callback is not called in its place: a
    // success callback that throws still counts as the request's answer.
    EXPECT_THAT(ads.world.Errors(), ElementsAre("Error: the next screen is missing"));
    EXPECT_THAT(outcomes, IsEmpty());
    // The close asked for a new interstitial, which needs this time to load; without it the next
    // request would fail at once.
    ads.world.Seconds(1.2);
    manager.ShowInterstitialAd(Outcome("reward"), Outcome("fail"), 0, LevelDifficulty::Hard, "Home");
    ads.Network().Close();
    ads.world.Frames(2);
    EXPECT_THAT(outcomes, ElementsAre("reward"));
}

TEST_F(AdsManagerTest, AMissingOrNonJsonConfigurationEndsTheFirstFrameWithAnErrorAndTheAppGoesOn) {
    const auto dir = TestWorld::NewTempDir("ads-resources");
    std::filesystem::create_directories(dir / "Settings");
    // The folder holds the ad key settings but no "ironsource_conf", so the missing case lacks
    // that one text and no warning about the keys joins its trace.
    std::filesystem::copy_file(TestWorld::SourceDir() / "Resources" / "Settings" / "ad_keys.json",
                               dir / "Settings" / "ad_keys.json");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<AdsTestWorld>()> make;
        std::string error;
    };
    const Case cases[] = {
        {"missing",
         [&dir] {
             auto world = std::make_unique<AdsTestWorld>(std::nullopt);
             // The constructor got no text, so the lookup falls to the resources folder. The
             // folder is changed before Run because the text is read on the first frame.
             world->world.rt.GetResources().SetRoot(dir);
             return world;
         },
         "error: MissingResourceError: no configuration text 'ironsource_conf' is packaged"},
        {"not JSON", [] { return std::make_unique<AdsTestWorld>("AndroidKey = abc"); },
         "error: FormatError: the configuration text 'ironsource_conf' is not valid JSON (syntax error at "
         "byte 1)"},
        {"not an object", [] { return std::make_unique<AdsTestWorld>("[\"AndroidKey\"]"); },
         "error: FormatError: the configuration text 'ironsource_conf' is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AdsTestWorld> world = c.make();
        TSDK::Runner::Run();
        world->world.Seconds(2);
        // One line after two seconds of frames: the start is not tried again, and it ended before
        // the first network call, since there is no "sdk:" line.
        EXPECT_THAT(world->TakeTrace(), ElementsAre(c.error));
        EXPECT_FALSE(AdsServices::OnInterstitialAdCloseEvent);
        // Requests are still answered: nothing is ready, so at once.
        std::vector<std::string> got;
        Manager().ShowRewardedAd([&] { got.push_back("reward"); }, [&] { got.push_back("fail"); }, 0,
                                 LevelDifficulty::Hard, "Menu");
        world->world.Seconds(1);
        EXPECT_EQ(got, std::vector<std::string>{"fail"});
        EXPECT_EQ(world->world.Errors().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AdsManagerTest, PauseAndResumeReachTheNetworkUnchanged) {
    Start();
    ads.world.rt.NotifyPause(true);
    ads.world.rt.NotifyPause(false);
    EXPECT_THAT(ads.TakeTrace(),
                ElementsAre("sdk: OnApplicationPause true", "sdk: OnApplicationPause false"));
}

TEST_F(AdsManagerTest, BannerCallsGoToTheAdapterWhenTheConfigurationUsesABanner) {
    AdsManager& manager = Start();
    manager.ShowBanner();
    manager.HideBanner();
    manager.ShowBannerCustom();
    // ShowBannerCustom makes the same network call as ShowBanner. No load appears here, because
    // the banner was already requested on the first frame.
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("sdk: DisplayBanner", "sdk: HideBanner", "sdk: DisplayBanner"));
}

TEST(AdsManagerBannerTest, WithoutABannerNothingIsLoadedSubscribedShownOrHidden) {
    AdsTestWorld ads(R"({"AndroidKey": "k", "UseBanner": false, "BannerPosition": 0})");
    TSDK::Runner::Run();
    ads.world.Frames(1);
    EXPECT_THAT(ads.TakeTrace(), Not(Contains(StartsWith("sdk: LoadBanner"))));
    EXPECT_EQ(ads.Network().onBannerAdLoadFailed.Count(), 0u);
    AdsManager& manager = PersistentSingleton<AdsManager>::Instance();
    manager.ShowBanner();
    manager.HideBanner();
    manager.ShowBannerCustom();
    EXPECT_THAT(ads.TakeTrace(), IsEmpty());
}

TEST_F(AdsManagerTest, TheTestPanelLabelsEachStepOfItsRequests) {
    Start();
    auto& object = ads.world.rt.CreateSceneObject("Panel");
    auto& label = object.AddComponent<engine::TextLabel>();
    auto& panel = object.AddComponent<TSDK::Example::AdTesting>();
    panel.text = label;
    panel.ShowBanner();
    EXPECT_EQ(panel.text->text, "Show Banner");
    panel.HideBanner();
    EXPECT_EQ(panel.text->text, "Hide Banner");

    panel.ShowInter();
    EXPECT_EQ(panel.text->text, "Begin Inter");
    EXPECT_THAT(ads.trace, Contains("[Dummy] SendAdShowCustomEvent - AdType: interstitial, Level: 1, "
                                    "Difficulty: normal, Where: home"));
    ads.Network().Close();
    ads.world.Frames(2);
    EXPECT_EQ(panel.text->text, "Success Inter");
    // The next interstitial is still loading.
    panel.ShowInter();
    // A request with nothing ready is answered before it returns, so the panel has to set "Begin
    // Inter" before it makes the request; setting it afterwards would overwrite the failure label.
    EXPECT_EQ(panel.text->text, "Failed Inter");

    ads.TakeTrace();
    ads.Network().Settings().watchToEnd = false;
    panel.ShowReward();
    EXPECT_EQ(panel.text->text, "Begin Reward");
    EXPECT_THAT(ads.trace, Contains("[Dummy] SendAdShowCustomEvent - AdType: rewarded_video, Level: 10, "
                                    "Difficulty: hard, Where: home"));
    ads.Network().Close();
    ads.world.Frames(2);
    EXPECT_EQ(panel.text->text, "Failed Reward");
    ads.Network().Settings().watchToEnd = true;
    ads.world.Seconds(1.2);
    panel.ShowReward();
    ads.Network().Close();
    ads.world.Frames(2);
    EXPECT_EQ(panel.text->text, "Success Reward");
}

}  // namespace
