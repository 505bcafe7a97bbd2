#pragma once
// An analytics back-end. LogAnalytic owns the one the app uses and forwards every Log* call to the Send*
// operation of the same name. Main thread only.

#include <cstdint>

#include "tsdk/analytics/LevelDifficulty.h"
#include "tsdk/analytics/NullableText.h"

namespace TSDK {

class ILogAnalytic {
  public:
    virtual ~ILogAnalytic() = default;

    virtual void SendLoginEvent() = 0;
    virtual void SendCompleteSignUpEvent(NullableText methodSignUp) = 0;
    virtual void SendCompleteTutorialEvent(std::int32_t tutorialID, bool success) = 0;
    virtual void SendInterstitialAdCallEvent() = 0;
    virtual void SendInterstitialAdApiCalledEvent() = 0;
    virtual void SendInterstitialAdDisplayedEvent() = 0;
    virtual void SendRewardedAdCallEvent() = 0;
    virtual void SendRewardedAdApiCalledEvent() = 0;
    virtual void SendRewardedAdDisplayedEvent() = 0;
    virtual void SendRewardedAdCompleteEvent() = 0;
    virtual void SendLevelAchievedEvent(std::int32_t level, std::int32_t score) = 0;
    virtual void SendAchievementUnlockedEvent(std::int32_t contentID, std::int32_t level) = 0;
    virtual void SendBonusClaimedEvent(NullableText bonusType) = 0;
    virtual void SendAdShowMinorCustomEvent(NullableText adType, NullableText where) = 0;
    virtual void SendAdShowCustomEvent(NullableText adType, std::int32_t level, LevelDifficulty difficulty,
                                       NullableText where) = 0;
    virtual void SendAdOpenCustomEvent(NullableText adType) = 0;
    virtual void SendAdCompleteCustomEvent(NullableText adType) = 0;
    virtual void SendLevelPassCustomEvent(std::int32_t level, LevelDifficulty difficulty) = 0;
    virtual void SendLevelFailCustomEvent(std::int32_t level, LevelDifficulty difficulty) = 0;
};

}  // namespace TSDK
