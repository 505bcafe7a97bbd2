#pragma once
// The attribution back-end's place: every operation accepts its arguments and does nothing. The facade never
// selects it; wiring an attribution SDK in would happen here.
#include "tsdk/analytics/ILogAnalytic.h"

namespace TSDK {

class AppsFlyerLogAnalytic final : public ILogAnalytic {
  public:
    void SendLoginEvent() override;
    void SendCompleteSignUpEvent(NullableText methodSignUp) override;
    void SendCompleteTutorialEvent(std::int32_t tutorialID, bool success) override;
    void SendInterstitialAdCallEvent() override;
    void SendInterstitialAdApiCalledEvent() override;
    void SendInterstitialAdDisplayedEvent() override;
    void SendRewardedAdCallEvent() override;
    void SendRewardedAdApiCalledEvent() override;
    void SendRewardedAdDisplayedEvent() override;
    void SendRewardedAdCompleteEvent() override;
    void SendLevelAchievedEvent(std::int32_t level, std::int32_t score) override;
    void SendAchievementUnlockedEvent(std::int32_t contentID, std::int32_t level) override;
    void SendBonusClaimedEvent(NullableText bonusType) override;
    void SendAdShowMinorCustomEvent(NullableText adType, NullableText where) override;
    void SendAdShowCustomEvent(NullableText adType, std::int32_t level, LevelDifficulty difficulty,
                               NullableText where) override;
    void SendAdOpenCustomEvent(NullableText adType) override;
    void SendAdCompleteCustomEvent(NullableText adType) override;
    void SendLevelPassCustomEvent(std::int32_t level, LevelDifficulty difficulty) override;
    void SendLevelFailCustomEvent(std::int32_t level, LevelDifficulty difficulty) override;
};

}  // namespace TSDK
