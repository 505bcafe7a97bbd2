/*
 * Checks a static logging facade by the lines its calls leave in the test world's log. A table
 * pairs calls of the facade with the one line they must write, and a single test walks it with the
 * log cleared before each entry. Two further tests look at the back-end behind the facade: that it
 * stays the same object from one event to the next, and that, called directly, it writes a
 * placement unchanged where the facade would have normalized it.
 */
#include "tsdk/analytics/LogAnalytic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"
#include "tsdk/analytics/DummyAnalytic.h"

namespace {

using TSDK::LevelDifficulty;
using TSDK::LogAnalytic;

// One row of the table: a label for the failure trace, the call to make and the text it must log.
// `line` leaves out the "[info] " prefix, which the test adds when it compares.
struct FacadeCase {
    const char* name;
    std::function<void()> call;
    std::string line;
};

// The table is a function-local static, built at the first call and returned by reference from
// then on. Building it just stores the lambdas, so nothing is logged until a test invokes `call`.
// The comparison is exact, so spacing counts too: the minor-show rows expect two spaces before
// "Where" and the full show rows one.
const std::vector<FacadeCase>& FacadeCases() {
    static const std::vector<FacadeCase> cases = {
        {"login", [] { LogAnalytic::LogLoginEvent(); }, "[Dummy] SendLoginEvent"},
        {"sign-up", [] { LogAnalytic::LogCompleteSignUpEvent("Email"); },
         "[Dummy] SendCompleteSignUpEvent - SignUpMethod: Email"},
        {"sign-up, null method", [] { LogAnalytic::LogCompleteSignUpEvent(std::nullopt); },
         "[Dummy] SendCompleteSignUpEvent - SignUpMethod: "},
        {"tutorial done", [] { LogAnalytic::LogCompleteTutorialEvent(5, true); },
         "[Dummy] SendCompleteTutorialEvent - TutorialID: 5, Success: True"},
        {"tutorial failed", [] { LogAnalytic::LogCompleteTutorialEvent(-2, false); },
         "[Dummy] SendCompleteTutorialEvent - TutorialID: -2, Success: False"},
        {"interstitial call", [] { LogAnalytic::LogInterstitialAdCallEvent(); },
         "[Dummy] SendInterstitialAdCallEvent"},
        {"interstitial api", [] { LogAnalytic::LogInterstitialAdApiCalledEvent(); },
         "[Dummy] SendInterstitialAdApiCalledEvent"},
        {"interstitial displayed", [] { LogAnalytic::LogInterstitialAdDisplayedEvent(); },
         "[Dummy] SendInterstitialAdDisplayedEvent"},
        {"rewarded call", [] { LogAnalytic::LogRewardedAdCallEvent(); }, "[Dummy] SendRewardedAdCallEvent"},
        {"rewarded api", [] { LogAnalytic::LogRewardedAdApiCalledEvent(); },
         "[Dummy] SendRewardedAdApiCalledEvent"},
        {"rewarded displayed", [] { LogAnalytic::LogRewardedAdDisplayedEvent(); },
         "[Dummy] SendRewardedAdDisplayedEvent"},
        {"rewarded complete", [] { LogAnalytic::LogRewardedAdCompleteEvent(); },
         "[Dummy] SendRewardedAdCompleteEvent"},
        {"level achieved", [] { LogAnalytic::LogLevelAchievedEvent(12, 3400); },
         "[Dummy] SendLevelAchievedEvent - Level: 12, Score: 3400"},
        {"achievement", [] { LogAnalytic::LogAchievementUnlockedEvent(7, 2); },
         "[Dummy] SendAchievementUnlockedEvent - ContentID: 7, Level: 2"},
        {"bonus", [] { LogAnalytic::LogBonusClaimedEvent("daily"); },
         "[Dummy] SendBonusClaimedEvent - BonusType: daily"},
        {"bonus, null type", [] { LogAnalytic::LogBonusClaimedEvent(std::nullopt); },
         "[Dummy] SendBonusClaimedEvent - BonusType: "},
        {"minor show, two blanks", [] { LogAnalytic::LogAdShowMinorCustomEvent("rewarded_video", "Home"); },
         "[Dummy] SendAdShowMinorCustomEvent - AdType: rewarded_video,  Where: home"},
        {"minor show, missing placement", [] { LogAnalytic::LogAdShowMinorCustomEvent("interstitial", ""); },
         "[Dummy] SendAdShowMinorCustomEvent - AdType: interstitial,  Where: not_specified"},
        {"show, normalized placement",
         [] { LogAnalytic::LogAdShowCustomEvent("interstitial", 3, LevelDifficulty::Hard, "Main Menu"); },
         "[Dummy] SendAdShowCustomEvent - AdType: interstitial, Level: 3, Difficulty: hard, Where: "
         "main_menu"},
        {"show, bad placement, null type",
         [] { LogAnalytic::LogAdShowCustomEvent(std::nullopt, 0, LevelDifficulty::Normal, "shop!"); },
         "[Dummy] SendAdShowCustomEvent - AdType: , Level: 0, Difficulty: normal, Where: invalid_name"},
        {"show, difficulty out of range",
         [] {
             // The cast makes a difficulty that has no name: the expected text carries the bare
             // number 7 where Hard gives "hard". The level-fail row does the same with -1.
             LogAnalytic::LogAdShowCustomEvent("interstitial", 1, static_cast<LevelDifficulty>(7), "Chat");
         },
         "[Dummy] SendAdShowCustomEvent - AdType: interstitial, Level: 1, Difficulty: 7, Where: chat"},
        {"open, not normalized", [] { LogAnalytic::LogAdOpenCustomEvent("Main Menu"); },
         "[Dummy] SendAdOpenCustomEvent - AdType: Main Menu"},
        {"open, null type", [] { LogAnalytic::LogAdOpenCustomEvent(std::nullopt); },
         "[Dummy] SendAdOpenCustomEvent - AdType: "},
        {"complete, not normalized", [] { LogAnalytic::LogAdCompleteCustomEvent("Rewarded Video!"); },
         "[Dummy] SendAdCompleteCustomEvent - AdType: Rewarded Video!"},
        {"level pass, no colon", [] { LogAnalytic::LogLevelPassCustomEvent(3, LevelDifficulty::Easy); },
         "[Dummy] SendLevelPassCustomEvent - Level 3, Difficulty: easy"},
        {"level fail", [] { LogAnalytic::LogLevelFailCustomEvent(4, static_cast<LevelDifficulty>(-1)); },
         "[Dummy] SendLevelFailCustomEvent - Level 4, Difficulty: -1"},
    };
    return cases;
}

// Compares the complete log with a one-element list, so an additional line or another log level
// fails the row just as a wrong text does.
TEST(LogAnalyticTest, EachOperationWritesExactlyItsOneInfoLine) {
    TestWorld world;
    for (const FacadeCase& c : FacadeCases()) {
        SCOPED_TRACE(c.name);
        // Without this the lines of earlier rows would still be there, and the comparison would
        // fail from the second row on.
        world.ClearLog();
        c.call();
        EXPECT_EQ(world.AllLines(), std::vector<std::string>{"[info] " + c.line});
    }
}

// Takes the back-end's address after one event and compares it again after three more. An equal
// pointer means that the later events did not replace the object.
TEST(LogAnalyticTest, FirstCallCreatesOneDummyBackEndThatEveryLaterCallReaches) {
    TestWorld world;
    LogAnalytic::LogRewardedAdCallEvent();
    const TSDK::ILogAnalytic* backEnd = LogAnalytic::GetAnalytic();
    ASSERT_NE(backEnd, nullptr);
    // dynamic_cast goes by the object's real type, so this holds for DummyAnalytic or a class
    // derived from it and fails for another implementation of the interface.
    EXPECT_NE(dynamic_cast<const TSDK::DummyAnalytic*>(backEnd), nullptr);

    LogAnalytic::LogLoginEvent();
    LogAnalytic::LogAdShowCustomEvent("interstitial", 0, LevelDifficulty::Hard, "Home");
    LogAnalytic::LogLevelFailCustomEvent(1, LevelDifficulty::Easy);
    EXPECT_EQ(LogAnalytic::GetAnalytic(), backEnd);
    // One event before the pointer was read and three after it: 1 + 3 = 4 lines.
    EXPECT_EQ(world.Infos().size(), 4u);
}

TEST(LogAnalyticTest, BackEndLogsPlacementAsGiven) {
    // Normalizing is the facade's step; the back-end writes what it is handed.
    TestWorld world;
    // Built without the facade, so "Main Menu" reaches the log as it stands, where
    // LogAdShowCustomEvent in the table above turns it into "main_menu". A missing placement
    // likewise comes out blank here, not as "not_specified".
    TSDK::DummyAnalytic dummy;
    dummy.SendAdShowMinorCustomEvent("interstitial", "Main Menu");
    dummy.SendAdShowCustomEvent("rewarded_video", 2, LevelDifficulty::Hard, std::nullopt);
    // Infos() gives the texts without the "[info] " prefix that AllLines() puts before them.
    EXPECT_EQ(world.Infos(),
              (std::vector<std::string>{
                  "[Dummy] SendAdShowMinorCustomEvent - AdType: interstitial,  Where: Main Menu",
                  "[Dummy] SendAdShowCustomEvent - AdType: rewarded_video, Level: 2, "
                  "Difficulty: hard, Where: ",
              }));
}

}  // namespace
