/*
 * Lets a press reach the pop-up's spin only when the shared wheel state allows it, with a rewarded
 * ad in between during the cool-down. AdSpin checks that state on the press and again at the
 * answer, because the cool-down may run out while the ad is showing.
 */
#include "playerdata/WheelSpinGate.h"

#include "framework/PersistentSingleton.h"
#include "playerdata/VyrLuckyWheelManager.h"
#include "tsdk/ads/AdsManager.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/analytics/LevelDifficulty.h"

// Without a manager both questions get false, so neither button spins.
bool WheelSpinGate::WheelIs(bool coolingDown) {
    const engine::Ref<VyrLuckyWheelManager> wheel = VyrLuckyWheelManager::Instance;
    if (!wheel || wheel->SpiningStatus.Get() == VyrLuckyWheelManager::SpinStatus::SPINGING)
        return false;
    return (wheel->countDown.Get() > 0) == coolingDown;
}

void WheelSpinGate::FreeSpin() {
    if (popUp && WheelIs(false))
        popUp->Spin();
}

void WheelSpinGate::AdSpin() {
    if (!popUp || adPending_ || !WheelIs(true))
        return;
    adPending_ = true;
    const engine::Ref<WheelSpinGate> self(this);
    auto answered = [self](bool watched) {
        if (!self)
            return;
        // Cleared on either answer, so an ad that was not watched can be asked for again.
        self->adPending_ = false;
        if (watched && self->popUp && self->popUp->GetSceneObject().IsActiveInHierarchy() && WheelIs(true))
            self->popUp->Spin();
    };
    TSDK::PersistentSingleton<TSDK::Ads::AdsManager>::Instance().ShowRewardedAd(
        [answered] { answered(true); }, [answered] { answered(false); }, 0, TSDK::LevelDifficulty::Hard,
        TSDK::Ads::AdsServices::AdWhereLuckyWheel);
}
