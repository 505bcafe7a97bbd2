// The ad test panel's event operations: a button's data call reaches the target's panel; a target without a
// panel, or a panel without its label, fails with a clear error and asks the ads manager for nothing.
#include "tsdk/ads/AdTesting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AdsTestWorld.h"
#include "engine/ui/Button.h"
#include "tsdk/ads/Runner.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(AdTestingTest, ButtonsReachTheirPanelThroughEventOperations) {
    AdsTestWorld ads;
    TSDK::Runner::Run();
    ads.world.Frames(1);
    auto& panelObject = ads.world.rt.CreateSceneObject("Panel");
    auto& label =
        ads.world.rt.CreateSceneObject("text", &panelObject.GetTransform()).AddComponent<engine::TextLabel>();
    auto& panel = panelObject.AddComponent<TSDK::Example::AdTesting>();
    panel.text = label;
    auto& button = ads.world.rt.CreateSceneObject("ShowBanner").AddComponent<engine::Button>();
    button.onClick.calls = {{&panelObject, "AdTesting.HideBanner", ""}};
    ads.TakeTrace();
    button.Press();
    EXPECT_EQ(label.text, "Hide Banner");
    EXPECT_THAT(ads.TakeTrace(), ElementsAre("sdk: HideBanner"));

    auto& stray = ads.world.rt.CreateSceneObject("Stray");
    button.onClick.calls = {{&stray, "AdTesting.ShowInter", ""}};
    button.Press();
    EXPECT_THAT(ads.world.Errors(), ElementsAre(HasSubstr("'Stray' has no TSDK.Example.AdTesting")));

    panel.text = nullptr;
    button.onClick.calls = {{&panelObject, "AdTesting.ShowInter", ""}};
    button.Press();
    EXPECT_THAT(ads.world.Errors().back(), HasSubstr("has no label"));
    EXPECT_THAT(ads.TakeTrace(), Not(Contains(HasSubstr("SendInterstitialAdCallEvent"))));
}

}  // namespace
