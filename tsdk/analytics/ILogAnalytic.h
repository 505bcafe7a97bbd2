#pragma once
// An analytics back-end. LogAnalytic owns the one the app uses and forwards every Log* call to the Send*
// operation of the same name. Every operation does nothing unless a back-end overrides it. Main thread only.

#include <cstdint>

#include "tsdk/analytics/LevelDifficulty.h"
#include "tsdk/analytics/NullableText.h"

namespace TSDK {

class ILogAnalytic {
  public:
    virtual ~ILogAnalytic() = default;

    virtual void SendLoginEvent() {}
    virtual void SendCompleteSignUpEvent(NullableText /*methodSignUp*/) {}
    virtual void SendCompleteTutorialEvent(std::int32_t /*tutorialID*/, bool /*success*/) {}
    virtual void SendInterstitialAdCallEvent() {}
    virtual void SendInterstitialAdApiCalledEvent() {}
    virtual void SendInterstitialAdDisplayedEvent() {}
    virtual void SendRewardedAdCallEvent() {}
    virtual void SendRewardedAdApiCalledEvent() {}
    virtual void SendRewardedAdDisplayedEvent() {}
    virtual void SendRewardedAdCompleteEvent() {}
    virtual void SendLevelAchievedEvent(std::int32_t /*level*/, std::int32_t /*score*/) {}
    virtual void SendAchievementUnlockedEvent(std::int32_t /*contentID*/, std::int32_t /*level*/) {}
    virtual void SendBonusClaimedEvent(NullableText /*bonusType*/) {}
    virtual void SendAdShowMinorCustomEvent(NullableText /*adType*/, NullableText /*where*/) {}
    virtual void SendAdShowCustomEvent(NullableText /*adType*/, std::int32_t /*level*/,
                                       LevelDifficulty /*difficulty*/, NullableText /*where*/) {}
    virtual void SendAdOpenCustomEvent(NullableText /*adType*/) {}
    virtual void SendAdCompleteCustomEvent(NullableText /*adType*/) {}
    virtual void SendLevelPassCustomEvent(std::int32_t /*level*/, LevelDifficulty /*difficulty*/) {}
    virtual void SendLevelFailCustomEvent(std::int32_t /*level*/, LevelDifficulty /*difficulty*/) {}
};

}  // namespace TSDK
