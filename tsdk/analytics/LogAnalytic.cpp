/*
 * Passes each analytics call on to one shared back-end, held in the static _analytic. Every
 * operation runs InitAnalyticIfNeeded before it touches that pointer, so callers need no set-up
 * and may start with any event. Texts travel as borrowed views, so a back-end that wants to keep
 * one must copy it before it returns.
 */
#include "tsdk/analytics/LogAnalytic.h"

#include <string>

#include "tsdk/analytics/DummyAnalytic.h"
#include "tsdk/analytics/TSDKServices.h"

namespace TSDK {

// Starts out null, which is the state InitAnalyticIfNeeded tests for.
std::unique_ptr<ILogAnalytic> LogAnalytic::_analytic;

// Creates the back-end only while none is held, so later calls cost one null test. This is the one
// place that picks the concrete class; a change here applies to every event.
void LogAnalytic::InitAnalyticIfNeeded() {
    if (!_analytic)
        _analytic = std::make_unique<DummyAnalytic>();
}

void LogAnalytic::LogLoginEvent() {
    // Must come first, here and in each operation below: otherwise the first event of the process
    // would go through a null pointer.
    InitAnalyticIfNeeded();
    _analytic->SendLoginEvent();
}

void LogAnalytic::LogCompleteSignUpEvent(NullableText methodSignUp) {
    InitAnalyticIfNeeded();
    // Passed on unchanged: a missing method reaches the back-end as std::nullopt, and the back-end
    // decides how to show it.
    _analytic->SendCompleteSignUpEvent(methodSignUp);
}

void LogAnalytic::LogCompleteTutorialEvent(std::int32_t tutorialID, bool success) {
    InitAnalyticIfNeeded();
    _analytic->SendCompleteTutorialEvent(tutorialID, success);
}

void LogAnalytic::LogInterstitialAdCallEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendInterstitialAdCallEvent();
}

void LogAnalytic::LogInterstitialAdApiCalledEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendInterstitialAdApiCalledEvent();
}

void LogAnalytic::LogInterstitialAdDisplayedEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendInterstitialAdDisplayedEvent();
}

void LogAnalytic::LogRewardedAdCallEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdCallEvent();
}

void LogAnalytic::LogRewardedAdApiCalledEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdApiCalledEvent();
}

void LogAnalytic::LogRewardedAdDisplayedEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdDisplayedEvent();
}

void LogAnalytic::LogRewardedAdCompleteEvent() {
    InitAnalyticIfNeeded();
    _analytic->SendRewardedAdCompleteEvent();
}

void LogAnalytic::LogLevelAchievedEvent(std::int32_t level, std::int32_t score) {
    InitAnalyticIfNeeded();
    _analytic->SendLevelAchievedEvent(level, score);
}

// The level comes second here but first in LogLevelAchievedEvent. Both arguments are std::int32_t,
// so a swapped pair would still compile.
void LogAnalytic::LogAchievementUnlockedEvent(std::int32_t contentID, std::int32_t level) {
    InitAnalyticIfNeeded();
    _analytic->SendAchievementUnlockedEvent(contentID, level);
}

void LogAnalytic::LogBonusClaimedEvent(NullableText bonusType) {
    InitAnalyticIfNeeded();
    _analytic->SendBonusClaimedEvent(bonusType);
}

void LogAnalytic::LogAdShowMinorCustomEvent(NullableText adType, NullableText where) {
    InitAnalyticIfNeeded();
    // Kept in a named local because the back-end receives a view into it, which must stay valid
    // for the whole call. "Main Menu" arrives as "main_menu", and a missing placement as
    // "not_specified" rather than null.
    const std::string normalized = TSDKServices::ValidateEventName(where);
    _analytic->SendAdShowMinorCustomEvent(adType, normalized);
}

void LogAnalytic::LogAdShowCustomEvent(NullableText adType, std::int32_t level, LevelDifficulty difficulty,
                                       NullableText where) {
    InitAnalyticIfNeeded();
    // Only the placement is normalized; adType goes through as given. A rejected name does not
    // drop the event, which is still sent with "invalid_name".
    const std::string normalized = TSDKServices::ValidateEventName(where);
    _analytic->SendAdShowCustomEvent(adType, level, difficulty, normalized);
}

void LogAnalytic::LogAdOpenCustomEvent(NullableText adType) {
    InitAnalyticIfNeeded();
    _analytic->SendAdOpenCustomEvent(adType);
}

void LogAnalytic::LogAdCompleteCustomEvent(NullableText adType) {
    InitAnalyticIfNeeded();
    _analytic->SendAdCompleteCustomEvent(adType);
}

// Neither value is range-checked here; the back-end gets them as they are.
void LogAnalytic::LogLevelPassCustomEvent(std::int32_t level, LevelDifficulty difficulty) {
    InitAnalyticIfNeeded();
    _analytic->SendLevelPassCustomEvent(level, difficulty);
}

void LogAnalytic::LogLevelFailCustomEvent(std::int32_t level, LevelDifficulty difficulty) {
    InitAnalyticIfNeeded();
    _analytic->SendLevelFailCustomEvent(level, difficulty);
}

}  // namespace TSDK
