#include "tsdk/ads/AdTesting.h"

#include "tsdk/ads/AdsManager.h"

namespace TSDK::Example {

namespace {
Ads::AdsManager& Manager() {
    return PersistentSingleton<Ads::AdsManager>::Instance();
}
}  // namespace

void AdTesting::ShowBanner() {
    SetLabel("Show Banner");
    Manager().ShowBanner();
}

void AdTesting::HideBanner() {
    SetLabel("Hide Banner");
    Manager().HideBanner();
}

void AdTesting::ShowInter() {
    SetLabel("Begin Inter");
    // Weak: the panel may be gone by the time the advertisement closes.
    const engine::Ref<AdTesting> self(this);
    Manager().ShowInterstitialAd(
        [self] {
            if (self)
                self.Get()->SetLabel("Success Inter");
        },
        [self] {
            if (self)
                self.Get()->SetLabel("Failed Inter");
        },
        1, LevelDifficulty::Normal, "home");
}

void AdTesting::ShowReward() {
    SetLabel("Begin Reward");
    const engine::Ref<AdTesting> self(this);
    Manager().ShowRewardedAd(
        [self] {
            if (self)
                self.Get()->SetLabel("Success Reward");
        },
        [self] {
            if (self)
                self.Get()->SetLabel("Failed Reward");
        },
        10, LevelDifficulty::Hard, "home");
}

void AdTesting::SetLabel(std::string_view value) {
    text = std::string(value);
}

}  // namespace TSDK::Example
