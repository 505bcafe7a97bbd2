// The two stub adapters: the dummy writes one line per operation and answers ready; the MAX stub reads its
// configuration and does nothing else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/core/TypeRegistry.h"
#include "support/TestWorld.h"
#include "tsdk/RegisterTsdkTypes.h"
#include "tsdk/ads/AdTesting.h"
#include "tsdk/ads/AdsManager.h"
#include "tsdk/ads/ApplovinMaxAds.h"
#include "tsdk/ads/DummyAds.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using TSDK::BannerPosition;
using TSDK::Ads::ApplovinMaxAds;
using TSDK::Ads::DummyAds;

// The log is cleared before every call, so ElementsAre proves that the call wrote exactly one line
// and not merely that the line is present somewhere.
TEST(DummyAdsTest, EachOperationWritesItsOneLineAndTheQueriesAnswerTrue) {
    TestWorld world;
    DummyAds ads;
    // The lambdas hold the adapter by reference and run only in the loop below. Both OnPause
    // entries expect the same text, because the pause value is not written.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { ads.Init(); }, "[Dummy] Init"},
        {[&] { ads.InitBanner(); }, "[Dummy] Init Banner"},
        {[&] { ads.ShowBanner(); }, "[Dummy] Show Banner"},
        {[&] { ads.HideBanner(); }, "[Dummy] Hide Banner"},
        {[&] { ads.InitInterstitial(); }, "[Dummy] Init Interstitial"},
        {[&] { ads.LoadInterstitial(); }, "[Dummy] Load Interstitial"},
        {[&] { ads.ShowInterstitial(); }, "[Dummy] Show Interstitial"},
        {[&] { ads.InitRewardedVideo(); }, "[Dummy] Init Rewarded Video"},
        {[&] { ads.LoadRewardedVideo(); }, "[Dummy] Load Rewarded Video"},
        {[&] { ads.ShowRewardedVideo(); }, "[Dummy] Show Rewarded Video"},
        {[&] { ads.OnPause(true); }, "[Dummy] OnPause"},
        {[&] { ads.OnPause(false); }, "[Dummy] OnPause"},
        {[&] { ads.OnShutdown(); }, "[Dummy] OnDestroy"},
    };
    for (const auto& [call, line] : cases) {
        SCOPED_TRACE(line);
        world.ClearLog();
        call();
        EXPECT_THAT(world.AllLines(), ElementsAre("[info] " + line));
    }
    // Cleared once more so that the final check proves the queries themselves write nothing.
    world.ClearLog();
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardedVideoReady());
    EXPECT_TRUE(ads.UseBanner());
    // The dummy has no configuration record, so callers going through the common interface must
    // accept null.
    EXPECT_EQ(ads.ConfigureData(), nullptr);
    EXPECT_THAT(world.AllLines(), IsEmpty());
}

// Fixture without a default configuration: each test packages its own text, and must do so before
// the adapter's first Init or ConfigureData call, which looks it up.
class ApplovinMaxAdsTest : public ::testing::Test {
  protected:
    void Package(std::string text) {
        world.rt.GetResources().Add("max_conf", std::make_unique<engine::TextAsset>(std::move(text)));
    }
    TestWorld world;
};

TEST_F(ApplovinMaxAdsTest, InitReadsTheFiveValuesAndMakesNoCall) {
    Package(R"({"UseBanner": true, "BannerPosition": 1, "BannerAdUnitId": "b1", "InterstitialAdUnitId": "i1",
                "RewardedAdUnitId": "r1"})");
    ApplovinMaxAds ads;
    // False although the packaged text says true: the values reach the adapter in Init, not in its
    // constructor.
    EXPECT_FALSE(ads.UseBanner());
    ads.Init();
    EXPECT_TRUE(ads.UseBanner());
    EXPECT_EQ(ads.Position(), BannerPosition::Bottom);
    EXPECT_EQ(ads.BannerAdId(), "b1");
    EXPECT_EQ(ads.InterstitialAdId(), "i1");
    EXPECT_EQ(ads.RewardedAdId(), "r1");
    // Ready without any load having been requested, so this answer says nothing about a real ad.
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(ads.IsRewardedVideoReady());
    ads.ShowInterstitial();
    ads.ShowRewardedVideo();
    ads.OnShutdown();
    // Covers everything since the start of the test: Init, the queries, both show calls and the
    // shutdown are silent. LoadRewardedVideo is called after this check because it does write a
    // line.
    EXPECT_THAT(world.AllLines(), IsEmpty());
    ads.LoadRewardedVideo();
    EXPECT_THAT(world.AllLines(), ElementsAre("[info] [MAX] RewardedAd load"));
}

TEST_F(ApplovinMaxAdsTest, TheRecordIsMadeOnceAndAMissingAdUnitIdIsLeftEmpty) {
    // Two ways for an id to be unusable: the banner id is the number 5 instead of text, and the
    // rewarded id is absent. Both end as empty text without an error, and the valid interstitial
    // id between them is still read.
    Package(
        R"({"UseBanner": false, "BannerPosition": 0, "BannerAdUnitId": 5, "InterstitialAdUnitId": "i1"})");
    ApplovinMaxAds ads;
    // Asked for before Init, so the record is created here; Init must then fill or reuse this one,
    // which the pointer comparison below checks.
    TSDK::IConfigureData* record = ads.ConfigureData();
    ads.Init();
    EXPECT_EQ(ads.ConfigureData(), record);
    EXPECT_FALSE(ads.UseBanner());
    EXPECT_EQ(ads.BannerAdId(), "");
    EXPECT_EQ(ads.InterstitialAdId(), "i1");
    EXPECT_EQ(ads.RewardedAdId(), "");
}

TEST_F(ApplovinMaxAdsTest, AMissingConfigurationFailsTheFirstUse) {
    TestWorldOptions options;
    options.resourcesDir = TestWorld::NewTempDir("no-max-conf");
    {
        // The inner block ends the world and the adapter before their resource directory is
        // deleted.
        TestWorld bare(options);
        ApplovinMaxAds ads;
        EXPECT_THROW(ads.Init(), engine::MissingResourceError);
    }
    std::filesystem::remove_all(options.resourcesDir);
}

TEST(RegisterTsdkTypesAdsTest, TheManagerAndThePanelAreKnownByTheirFullNames) {
    // A bare registry is enough here: registering the types and asking for their names needs no
    // running world.
    engine::TypeRegistry types;
    TSDK::RegisterTsdkTypes(types);
    EXPECT_EQ(types.NameOf<TSDK::Ads::AdsManager>(), "TSDK.Ads.AdsManager");
    EXPECT_EQ(types.NameOf<TSDK::Example::AdTesting>(), "TSDK.Example.AdTesting");
}

}  // namespace
