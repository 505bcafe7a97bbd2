/*
 * Turns each analytics event into one info line of the runtime's debug log. An operation builds
 * its whole line from the "[Dummy]" tag, its own name and its labelled arguments, using Text,
 * Number and ToLogText for the values, and hands it to Write. Nothing is kept between calls, so
 * events may come in any order.
 */
#include "tsdk/analytics/DummyAnalytic.h"

#include <string>

#include "engine/runtime/Runtime.h"

namespace TSDK {

namespace {
// Looks the runtime up on every call instead of keeping a reference, so a line goes to whichever
// runtime is current at that moment. One must be current.
void Write(const std::string& line) {
    engine::Runtime::Current().GetLog().Info(line);
}

// A missing text and an empty one print alike, with nothing after the label. The copy into a
// std::string is what lets the callers join the result with +.
std::string Text(NullableText text) {
    return text ? std::string(*text) : std::string();
}

// Plain decimal without grouping, with a minus sign for negative values: 1200 gives "1200".
std::string Number(std::int32_t value) {
    return std::to_string(value);
}
}  // namespace

void DummyAnalytic::SendLoginEvent() {
    Write("[Dummy] SendLoginEvent");
}

void DummyAnalytic::SendCompleteSignUpEvent(NullableText methodSignUp) {
    Write("[Dummy] SendCompleteSignUpEvent - SignUpMethod: " + Text(methodSignUp));
}

void DummyAnalytic::SendCompleteTutorialEvent(std::int32_t tutorialID, bool success) {
    // The brackets confine the choice to the last piece, because + binds tighter than ?:. The flag
    // is written as a word, not as 1 or 0.
    Write("[Dummy] SendCompleteTutorialEvent - TutorialID: " + Number(tutorialID) +
          ", Success: " + (success ? "True" : "False"));
}

void DummyAnalytic::SendInterstitialAdCallEvent() {
    Write("[Dummy] SendInterstitialAdCallEvent");
}

void DummyAnalytic::SendInterstitialAdApiCalledEvent() {
    Write("[Dummy] SendInterstitialAdApiCalledEvent");
}

void DummyAnalytic::SendInterstitialAdDisplayedEvent() {
    Write("[Dummy] SendInterstitialAdDisplayedEvent");
}

void DummyAnalytic::SendRewardedAdCallEvent() {
    Write("[Dummy] SendRewardedAdCallEvent");
}

void DummyAnalytic::SendRewardedAdApiCalledEvent() {
    Write("[Dummy] SendRewardedAdApiCalledEvent");
}

void DummyAnalytic::SendRewardedAdDisplayedEvent() {
    Write("[Dummy] SendRewardedAdDisplayedEvent");
}

void DummyAnalytic::SendRewardedAdCompleteEvent() {
    Write("[Dummy] SendRewardedAdCompleteEvent");
}

// Level 3 with score 1200 ends in "- Level: 3, Score: 1200".
void DummyAnalytic::SendLevelAchievedEvent(std::int32_t level, std::int32_t score) {
    Write("[Dummy] SendLevelAchievedEvent - Level: " + Number(level) + ", Score: " + Number(score));
}

void DummyAnalytic::SendAchievementUnlockedEvent(std::int32_t contentID, std::int32_t level) {
    Write("[Dummy] SendAchievementUnlockedEvent - ContentID: " + Number(contentID) +
          ", Level: " + Number(level));
}

void DummyAnalytic::SendBonusClaimedEvent(NullableText bonusType) {
    Write("[Dummy] SendBonusClaimedEvent - BonusType: " + Text(bonusType));
}

void DummyAnalytic::SendAdShowMinorCustomEvent(NullableText adType, NullableText where) {
    // Two blanks before "Where" here, one in SendAdShowCustomEvent: the lines are matched as they are.
    Write("[Dummy] SendAdShowMinorCustomEvent - AdType: " + Text(adType) + ",  Where: " + Text(where));
}

void DummyAnalytic::SendAdShowCustomEvent(NullableText adType, std::int32_t level, LevelDifficulty difficulty,
                                          NullableText where) {
    // Called through the facade with "interstitial", 0, Hard and "Home", this ends in "- AdType:
    // interstitial, Level: 0, Difficulty: hard, Where: home"; the placement was already
    // lower-cased there.
    Write("[Dummy] SendAdShowCustomEvent - AdType: " + Text(adType) + ", Level: " + Number(level) +
          ", Difficulty: " + ToLogText(difficulty) + ", Where: " + Text(where));
}

void DummyAnalytic::SendAdOpenCustomEvent(NullableText adType) {
    Write("[Dummy] SendAdOpenCustomEvent - AdType: " + Text(adType));
}

void DummyAnalytic::SendAdCompleteCustomEvent(NullableText adType) {
    Write("[Dummy] SendAdCompleteCustomEvent - AdType: " + Text(adType));
}

void DummyAnalytic::SendLevelPassCustomEvent(std::int32_t level, LevelDifficulty difficulty) {
    // No colon follows "Level" here, unlike in SendLevelAchievedEvent: "- Level 3, Difficulty:
    // hard".
    Write("[Dummy] SendLevelPassCustomEvent - Level " + Number(level) +
          ", Difficulty: " + ToLogText(difficulty));
}

void DummyAnalytic::SendLevelFailCustomEvent(std::int32_t level, LevelDifficulty difficulty) {
    // Same shape as the pass line, so only the operation name tells the two apart.
    Write("[Dummy] SendLevelFailCustomEvent - Level " + Number(level) +
          ", Difficulty: " + ToLogText(difficulty));
}

}  // namespace TSDK
