// The driver's "ad" command: steering the simulated network, closing the showing advertisement, the status,
// and one end-to-end run of the player with the ads layer started by its start-up hook.
#include "app/AdCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/PlayerProcess.h"
#include "engine/assets/TextAsset.h"
#include "sdk/AdNetwork.h"
#include "support/DriverFixture.h"
#include "support/TestWorld.h"
#include "tsdk/ads/AdsManager.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/ads/InstallStartupHooks.h"

namespace {

using callsim::Driver;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::StartsWith;

// Runs the ad command on the fixture's driver. AdsServices is reached through static calls, so it
// is cleared before and after each test to keep one test's services from the next.
class AdCommandsTest : public DriverFixture {
  protected:
    AdCommandsTest() {
        TSDK::Ads::AdsServices::Clear();
        callsim::AddAdCommands(driver);
    }
    ~AdCommandsTest() override { TSDK::Ads::AdsServices::Clear(); }

    // The same network the command steers, as both belong to the fixture's runtime.
    sdk::AdNetworkSettings& Settings() { return sdk::AdNetwork::For(world.rt).Settings(); }
};

TEST_F(AdCommandsTest, SettingCommandsChangeTheNetworkAndSayWhatTheySet) {
    EXPECT_THAT(Run("ad fill off\nad fill-rewarded on\nad show-fail on\nad watch-to-end off\n"
                    "ad load-seconds 0.25\nad watch-seconds 2\n"),
                ElementsAre("> ad fill off", "> ad fill-rewarded on", "> ad show-fail on",
                            "> ad watch-to-end off", "> ad load-seconds 0.25 s", "> ad watch-seconds 2 s"));
    const sdk::AdNetworkSettings& s = Settings();
    // Plain "fill off" reaches the interstitial switch and leaves the banner's at its default. The
    // rewarded switch is on because the command naming it came afterwards.
    EXPECT_FALSE(s.fillInterstitial);
    EXPECT_TRUE(s.fillRewarded);
    EXPECT_TRUE(s.fillBanner);
    EXPECT_TRUE(s.showFailures);
    EXPECT_FALSE(s.watchToEnd);
    // 0.25 and 2 have exact binary forms, so comparing for equality is sound.
    EXPECT_EQ(s.loadSeconds, 0.25);
    EXPECT_EQ(s.watchSeconds, 2);
    EXPECT_THAT(Run("ad fill-interstitial on\n"), ElementsAre("> ad fill-interstitial on"));
    EXPECT_TRUE(Settings().fillInterstitial);
}

TEST_F(AdCommandsTest, BadAdCommandsPrintOneErrorLineWithTheUsage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ad", "> error: ad: expects what to do (usage: ad fill|"},
        {"ad jump", "> error: ad: 'jump' is not something the ad command does (usage: ad fill|"},
        {"ad fill", "> error: ad: expects one argument, got 0"},
        {"ad fill maybe", "> error: ad: 'maybe' is neither on nor off"},
        {"ad show-fail on off", "> error: ad: expects one argument, got 2"},
        {"ad load-seconds -1", "> error: ad: '-1' is not a number of seconds of 0 or more"},
        {"ad watch-seconds soon", "> error: ad: 'soon' is not a number of seconds"},
        {"ad status now", "> error: ad: expects no arguments, got 1"},
        {"ad close", "> error: ad: Error: no advertisement is showing"},
    };
    ExpectOneErrorEach(cases);
    // The refused -1 left the default in place.
    EXPECT_EQ(Settings().loadSeconds, 1.0);
}

// Follows one interstitial from the start-up hooks through its load, show and close to the next
// request, checking the status on the way.
TEST_F(AdCommandsTest, CloseEndsTheShowingAdvertisementAndStatusShowsTheNetwork) {
    world.rt.GetResources().Add("ironsource_conf", std::make_unique<engine::TextAsset>(
                                                       R"({"AndroidKey": "secret-key", "BannerPosition": 0,
                                                           "UseBanner": true})"));
    TSDK::Ads::InstallStartupHooks(world.rt);
    world.rt.RunStartupHooks();
    // No frame has run since the hooks, and the network is not started yet.
    EXPECT_THAT(Run("ad status\n"),
                ElementsAre("> ad network: not started", "> ad banner: none", "> ad interstitial: none",
                            "> ad rewarded: none",
                            StartsWith("> ad settings: fill interstitial on, fill rewarded on")));
    // Longer than the default load time of 1 second, with 0.2 seconds to spare for the start-up,
    // so the banner, the interstitial and the rewarded video are all loaded afterwards.
    Run("seconds 1.2\n");
    std::vector<std::string> outcomes;
    TSDK::PersistentSingleton<TSDK::Ads::AdsManager>::Instance().ShowInterstitialAd(
        [&] { outcomes.push_back("reward"); }, [&] { outcomes.push_back("fail"); }, 0,
        TSDK::LevelDifficulty::Hard, "Home");
    // No time has passed since the show, so the whole default watch time of 5 seconds is left.
    EXPECT_THAT(Run("ad status\n"),
                IsSupersetOf({"> ad network: started, tracking the network state",
                              "> ad banner: loaded at the top, shown", "> ad interstitial: showing, 5 s left",
                              "> ad rewarded: ready"}));
    // Lets the events of the opening come out first, so that the output checked next holds only
    // those of the close.
    Run("frames 1\n");
    // The frame count adds up over the test: 1.2 seconds at 60 frames a second are 72 frames, then
    // 1 and 2 more make 75, which is 1.25 seconds.
    EXPECT_THAT(Run("ad close\nframes 2\n"),
                ElementsAre("> ad close: the interstitial closes (its events come with the next frame)",
                            "[info] [IronSource] OnInterstitialAdCloseEvent",
                            "[info] [Dummy] SendAdCompleteCustomEvent - AdType: interstitial",
                            "> ran 2 frames: frame 75, time 1.25 s"));
    // The close called the first callback once, and the failure callback did not run.
    EXPECT_THAT(outcomes, ElementsAre("reward"));
    // The show used up the interstitial and a new one has been asked for; two frames are far less
    // than its load time.
    EXPECT_THAT(Run("ad status\n"), Contains("> ad interstitial: loading"));
    // The key from the configuration above must appear neither in the log nor in the driver's
    // output.
    EXPECT_THAT(world.AllLines(), Not(Contains(HasSubstr("secret-key"))));
    EXPECT_THAT(out.str(), Not(HasSubstr("secret-key")));
}

// Runs the built player as a process of its own, so the start-up hook and the command are tested
// as the program itself installs them.
TEST(AdCommandsPlayerTest, ThePlayerStartsTheAdsLayerAndTakesAdCommands) {
    struct TempDir {
        std::filesystem::path path = TestWorld::NewTempDir("ad-player");
        ~TempDir() {
            // The overload with an error code does not throw when removing fails, which matters in
            // a destructor.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } data;
    // The fill switch is read when a load finishes, so turning it off before any time passes makes
    // the first interstitial load fail within the 1.2 seconds.
    const PlayerProcess run({"--headless", "--data-dir", data.path.string()},
                            "ad fill-interstitial off\nseconds 1.2\nad status\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The interstitial is loading again although its load failed, because another request followed
    // the failure. Other output may stand between these lines, so only their presence is checked.
    EXPECT_THAT(
        run.StdoutLines(),
        IsSupersetOf(
            {"> ad fill-interstitial off", "[info] [IronSource] OnInterstitialAdLoadFailedEvent",
             "[info] [IronSource] OnRewardedAdReadyEvent", "[info] [Dummy] SendRewardedAdApiCalledEvent",
             "> ad network: started, tracking the network state", "> ad banner: loaded at the bottom, shown",
             "> ad interstitial: loading", "> ad rewarded: ready"}));
    EXPECT_THAT(run.out, Not(HasSubstr("[error]")));
    const PlayerProcess help({"--help"});
    EXPECT_THAT(help.out, HasSubstr("ad fill|fill-interstitial|fill-rewarded|show-fail|watch-to-end on|off"));
}

}  // namespace
