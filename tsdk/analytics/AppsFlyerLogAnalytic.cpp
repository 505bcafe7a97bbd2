/*
 * Gives the event operations empty bodies, so an event that reaches this back-end leaves no trace:
 * nothing is logged, stored or sent on. No call depends on an earlier one.
 */
#include "tsdk/analytics/AppsFlyerLogAnalytic.h"

namespace TSDK {

void AppsFlyerLogAnalytic::SendLoginEvent() {}
// The parameters stay unnamed because the body reads none of them, which also avoids
// unused-parameter warnings. A missing text is accepted like any other, since it is never
// dereferenced.
void AppsFlyerLogAnalytic::SendCompleteSignUpEvent(NullableText) {}
void AppsFlyerLogAnalytic::SendCompleteTutorialEvent(std::int32_t, bool) {}
void AppsFlyerLogAnalytic::SendInterstitialAdCallEvent() {}
void AppsFlyerLogAnalytic::SendInterstitialAdApiCalledEvent() {}
void AppsFlyerLogAnalytic::SendInterstitialAdDisplayedEvent() {}
void AppsFlyerLogAnalytic::SendRewardedAdCallEvent() {}
void AppsFlyerLogAnalytic::SendRewardedAdApiCalledEvent() {}
void AppsFlyerLogAnalytic::SendRewardedAdDisplayedEvent() {}
void AppsFlyerLogAnalytic::SendRewardedAdCompleteEvent() {}
void AppsFlyerLogAnalytic::SendLevelAchievedEvent(std::int32_t, std::int32_t) {}
void AppsFlyerLogAnalytic::SendAchievementUnlockedEvent(std::int32_t, std::int32_t) {}
void AppsFlyerLogAnalytic::SendBonusClaimedEvent(NullableText) {}
void AppsFlyerLogAnalytic::SendAdShowMinorCustomEvent(NullableText, NullableText) {}
// The difficulty is not checked either: a value outside the enumeration passes without effect.
void AppsFlyerLogAnalytic::SendAdShowCustomEvent(NullableText, std::int32_t, LevelDifficulty, NullableText) {}
void AppsFlyerLogAnalytic::SendAdOpenCustomEvent(NullableText) {}
void AppsFlyerLogAnalytic::SendAdCompleteCustomEvent(NullableText) {}
void AppsFlyerLogAnalytic::SendLevelPassCustomEvent(std::int32_t, LevelDifficulty) {}
void AppsFlyerLogAnalytic::SendLevelFailCustomEvent(std::int32_t, LevelDifficulty) {}

}  // namespace TSDK
