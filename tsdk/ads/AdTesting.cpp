/*
 * Drives the ad test panel: a handler writes its step to the label and then passes the request to
 * the ads manager singleton. The full-screen requests also hand over two callbacks that write the
 * outcome to the same label later. RegisterOperations makes the handlers callable by name from
 * event data.
 */
#include "tsdk/ads/AdTesting.h"

#include <string>

#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventList.h"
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
    // Set before the request: with nothing to show, the manager calls the failure callback before
    // it returns, and a later "Begin Inter" would overwrite "Failed Inter".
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
    // With no rewarded video ready the manager shows an interstitial instead, so "Success Reward"
    // can also follow a closed interstitial.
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
    // The callbacks come through here too, so a label that has gone by then makes the callback
    // throw.
    if (!text)
        throw engine::NullReferenceError("the ad test panel '" + GetName() + "' has no label");
    text->text = std::string(value);
}

void AdTesting::RegisterOperations() {
    // The operation keeps the bare name pointer for its error message, so names must outlive the
    // registration, as string literals do.
    const auto add = [](const char* name, void (AdTesting::*handler)()) {
        engine::EventList::RegisterOperation(
            std::string("AdTesting.") + name,
            [name, handler](engine::SceneObject& target, const std::string&) {
                // Looked up at each call, so one registration serves whichever panel the event
                // targets.
                auto* panel = target.GetComponent<AdTesting>();
                if (!panel) {
                    throw engine::NullReferenceError("'" + target.GetPath() +
                                                     "' has no TSDK.Example.AdTesting for 'AdTesting." +
                                                     name + "'");
                }
                (panel->*handler)();
            });
    };
    add("ShowBanner", &AdTesting::ShowBanner);
    add("HideBanner", &AdTesting::HideBanner);
    add("ShowInter", &AdTesting::ShowInter);
    add("ShowReward", &AdTesting::ShowReward);
}

}  // namespace TSDK::Example
