#include "screens/ScreenNavigation.h"

#include <string>
#include <utility>

#include "engine/core/Error.h"
#include "framework/PersistentSingleton.h"
#include "tsdk/analytics/LevelDifficulty.h"

namespace {
constexpr std::int32_t kLevel = 0;
constexpr TSDK::LevelDifficulty kDifficulty = TSDK::LevelDifficulty::Hard;
}  // namespace

TSDK::Ads::AdsManager& ScreenNavigation::Ads() {
    return TSDK::PersistentSingleton<TSDK::Ads::AdsManager>::Instance();
}

ScreenNavigation::Step ScreenNavigation::WhileShown(const VyrView& screen, Step step) {
    // Weak: the callbacks are kept by the ads manager long after the screen may have gone. The showing is
    // the request's token: a pooled screen that was hidden and shown again since is the same object, active
    // again, but the answer belongs to the showing that asked.
    const engine::Ref<const VyrView> self(&screen);
    const std::uint64_t showing = screen.Showings();
    return [self, showing, step = std::move(step)] {
        if (self && self->GetSceneObject().IsActiveSelf() && self->Showings() == showing && step)
            step();
    };
}

void ScreenNavigation::Interstitial(const VyrView& screen, std::string_view where, Step step) {
    const Step next = WhileShown(screen, std::move(step));
    Ads().ShowInterstitialAd(next, next, kLevel, kDifficulty, where);
}

void ScreenNavigation::Rewarded(const VyrView& screen, std::string_view where, Step step) {
    const Step next = WhileShown(screen, std::move(step));
    Ads().ShowRewardedAd(next, next, kLevel, kDifficulty, where);
}

VyrView& ScreenNavigation::ParentOf(const VyrView& screen) {
    if (!screen.parentView) {
        throw engine::NullReferenceError("the screen '" + screen.GetName() +
                                         "' has no parent to show the next screen");
    }
    return *screen.parentView;
}
