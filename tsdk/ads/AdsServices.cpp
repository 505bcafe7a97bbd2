/*
 * Empties the static ad event slots, so that a later Raise does nothing until they are filled
 * again.
 */
#include "tsdk/ads/AdsServices.h"

namespace TSDK::Ads {

void AdsServices::Clear() {
    for (Event* slot : {&OnInterstitialAdOpenEvent, &OnInterstitialAdCloseEvent, &OnInterstitialAdReadyEvent,
                        &OnInterstitialAdShowFailedEvent, &OnRewardedAdOpenEvent, &OnRewardedAdCloseEvent,
                        &OnRewardedAdReadyEvent, &OnRewardedAdLoadFailedEvent, &OnRewardedAdRewardedEvent}) {
        *slot = nullptr;
    }
    // Takes a bool, so it cannot join the Event list above.
    OnRewardedAdAvailabilityChangedEvent = nullptr;
}

}  // namespace TSDK::Ads
