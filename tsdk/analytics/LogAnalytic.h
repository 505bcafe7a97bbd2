#pragma once
// The static analytics facade. The first call of any operation creates the back-end (a DummyAnalytic); every
// call then reaches that same back-end, which lives until the process ends and is never replaced. Each Log*
// operation forwards to the back-end's Send* operation of the same name with the same arguments; the two show
// events first normalize `where` with TSDKServices::ValidateEventName. The back-end writes to the current
// runtime's debug log. Main thread only (the lazy creation is not locked).
// Usage:
//   TSDK::LogAnalytic::LogAdShowCustomEvent("interstitial", 0, TSDK::LevelDifficulty::Hard, "Home");

#include <cstdint>
#include <memory>

#include "tsdk/analytics/ILogAnalytic.h"
#include "tsdk/analytics/LevelDifficulty.h"
#include "tsdk/analytics/NullableText.h"

namespace TSDK {

class LogAnalytic {
  public:
    LogAnalytic() = delete;

    static void LogLoginEvent();
    static void LogCompleteSignUpEvent(NullableText methodSignUp);
    static void LogCompleteTutorialEvent(std::int32_t tutorialID, bool success);
    static void LogInterstitialAdCallEvent();
    static void LogInterstitialAdApiCalledEvent();
    static void LogInterstitialAdDisplayedEvent();
    static void LogRewardedAdCallEvent();
    static void LogRewardedAdApiCalledEvent();
    static void LogRewardedAdDisplayedEvent();
    static void LogRewardedAdCompleteEvent();
    static void LogLevelAchievedEvent(std::int32_t level, std::int32_t score);
    static void LogAchievementUnlockedEvent(std::int32_t contentID, std::int32_t level);
    static void LogBonusClaimedEvent(NullableText bonusType);
    static void LogAdShowMinorCustomEvent(NullableText adType, NullableText where);
    static void LogAdShowCustomEvent(NullableText adType, std::int32_t level, LevelDifficulty difficulty,
                                     NullableText where);
    static void LogAdOpenCustomEvent(NullableText adType);
    static void LogAdCompleteCustomEvent(NullableText adType);
    static void LogLevelPassCustomEvent(std::int32_t level, LevelDifficulty difficulty);
    static void LogLevelFailCustomEvent(std::int32_t level, LevelDifficulty difficulty);

    // The back-end every call reaches; nullptr before the first call. For inspection only.
    static const ILogAnalytic* GetAnalytic() { return _analytic.get(); }

  private:
    static void InitAnalyticIfNeeded();

    static std::unique_ptr<ILogAnalytic> _analytic;
};

}  // namespace TSDK
