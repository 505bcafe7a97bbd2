/*
 * Exercises the row lookup and the timed grant of the daily-reward asset. DayReward returns row
 * numbers from 1 upward, the next one once dayTime seconds have passed since the stored clamp, and
 * writes back the counter DailyReward and the clamp Reward_Clamp_DateTime. Both entries live in
 * the preferences of the running world, and releasing the asset writes the clamp again. Tests that
 * make an asset therefore declare the world first, so that the asset is destroyed while the
 * preferences still exist.
 */
#include "playerdata/VyrDailyRewardDataSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "PlayerDataWorld.h"
#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/storage/PreferencesStore.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Builds an asset with days 0 to rows - 1 and amounts rising by 5, so Rewards(3) ends with day 2
// and amount 15.
std::unique_ptr<VyrDailyRewardDataSystem> Rewards(int rows) {
    auto rewards = std::make_unique<VyrDailyRewardDataSystem>();
    for (int day = 0; day < rows; ++day)
        rewards->DailyRewardsDatas.push_back({day, "Gem", nullptr, 5 * (day + 1)});
    return rewards;
}

TEST(VyrDailyRewardDataSystemTest, GetRewardItemLooksRowsUpByDayNumber) {
    TestWorld world;
    VyrDailyRewardDataSystem rewards;
    rewards.DailyRewardsDatas = {
        {0, "Gem", nullptr, 5}, {1, "Chest", nullptr, 10}, {1, "Later", nullptr, 20}};
    ASSERT_NE(rewards.GetRewardItem(1), nullptr);
    EXPECT_EQ(rewards.GetRewardItem(1)->RewardName, "Chest");  // two rows of one day: the first
    EXPECT_EQ(rewards.GetRewardItem(0)->Amount, 5);
    // A day without a row gives null rather than an error, and so does a negative day.
    EXPECT_EQ(rewards.GetRewardItem(2), nullptr);
    EXPECT_EQ(rewards.GetRewardItem(-1), nullptr);

    // The day table was filled once; it is not rebuilt from rows changed later.
    rewards.DailyRewardsDatas.push_back({2, "New", nullptr, 1});
    // The lookup below still answers "Gem", so the table holds copies of the rows; a reallocation
    // of the vector by push_back cannot leave it dangling.
    rewards.DailyRewardsDatas[0].RewardName = "Changed";
    EXPECT_EQ(rewards.GetRewardItem(2), nullptr);
    EXPECT_EQ(rewards.GetRewardItem(0)->RewardName, "Gem");

    VyrDailyRewardDataSystem empty;
    EXPECT_EQ(empty.GetRewardItem(0), nullptr);
}

TEST(VyrDailyRewardDataSystemTest, DayRewardGrantsOneRowPerDayTimeUntilTheRowsRunOut) {
    TestWorld world;
    auto rewards = Rewards(3);
    auto& prefs = world.rt.Preferences();
    auto& clock = world.rt.GetClock();

    EXPECT_EQ(rewards->DayReward(), 1);  // a fresh install: at once
    // The stored counter is the number of the next grant, one past the value just returned.
    EXPECT_EQ(prefs.GetInt("DailyReward"), 2);
    EXPECT_EQ(prefs.GetString("Reward_Clamp_DateTime"), "2026-01-01 00:00:00");
    EXPECT_EQ(rewards->DayReward(), -1);
    // One second short of the default dayTime of 86400. The limit itself is due, so the next
    // second brings the grant.
    clock.Advance(86399s);
    EXPECT_EQ(rewards->DayReward(), -1);
    clock.Advance(1s);
    EXPECT_EQ(rewards->DayReward(), 2);
    EXPECT_EQ(prefs.GetString("Reward_Clamp_DateTime"), "2026-01-02 00:00:00");
    clock.Advance(90000s);
    EXPECT_EQ(rewards->DayReward(), 3);
    EXPECT_EQ(prefs.GetInt("DailyReward"), 4);

    // After the last row: never again, and nothing more is written.
    const std::string clamp = prefs.GetString("Reward_Clamp_DateTime");
    // The counter 4 is past the last of the 3 rows, so even a week's wait each time brings no
    // grant.
    for (int i = 0; i < 3; ++i) {
        clock.Advance(days(7));
        EXPECT_EQ(rewards->DayReward(), -1);
    }
    EXPECT_EQ(prefs.GetInt("DailyReward"), 4);
    EXPECT_EQ(prefs.GetString("Reward_Clamp_DateTime"), clamp);
}

// Zero rows is the used-up case from the start: even a fresh install gets -1, and neither entry is
// created.
TEST(VyrDailyRewardDataSystemTest, WithoutRowsNothingIsGrantedOrWritten) {
    TestWorld world;
    auto rewards = Rewards(0);
    EXPECT_EQ(rewards->DayReward(), -1);
    EXPECT_FALSE(world.rt.Preferences().HasKey("DailyReward"));
    EXPECT_FALSE(world.rt.Preferences().HasKey("Reward_Clamp_DateTime"));
}

// Without an entry the present second serves as the clamp. The 700 ms then count as 0.7 s gone by,
// which is short of a dayTime of 1 but enough for 0 or a negative one. Asking creates no entry.
TEST(VyrDailyRewardDataSystemTest, CheckRewardWithoutAStoredClampIsDueOnlyForNoDayTime) {
    for (const int dayTime : {86400, 1, 0, -5}) {
        SCOPED_TRACE(dayTime);
        TestWorld world;
        world.rt.GetClock().Advance(700ms);  // the default clamp text drops the fraction
        auto rewards = Rewards(2);
        rewards->dayTime = dayTime;
        EXPECT_EQ(rewards->CheckReward(), dayTime <= 0);
        EXPECT_FALSE(world.rt.Preferences().HasKey("Reward_Clamp_DateTime"));
    }
}

// The clamp is cut to whole seconds, so 00:00:00.7 UTC at an offset of 3 h is stored as 03:00:00.
// The wait is measured from that cut second with the clock's full precision: 0.7 + 9.299 = 9.999 s
// is short of a dayTime of 10, and one more millisecond is enough.
TEST(VyrDailyRewardDataSystemTest, TheClampIsLocalTimeToTheSecond) {
    TestWorld world;
    auto& clock = world.rt.GetClock();
    clock.SetUtcOffset(3h);
    clock.Advance(700ms);
    auto rewards = Rewards(3);
    rewards->dayTime = 10;
    ASSERT_EQ(rewards->DayReward(), 1);
    EXPECT_EQ(world.rt.Preferences().GetString("Reward_Clamp_DateTime"), "2026-01-01 03:00:00");

    clock.Advance(9299ms);  // 9.999 s after the stored second
    EXPECT_FALSE(rewards->CheckReward());
    clock.Advance(1ms);
    EXPECT_TRUE(rewards->CheckReward());
}

// The texts stray from the form YYYY-MM-DD HH:MM:SS by order, separator, a part too few or too
// many, a leading blank, or a field out of range. 2026-02-29 fails because 2026 is no leap year,
// and year 0 is refused although year 1 is accepted.
TEST(VyrDailyRewardDataSystemTest, AClampTextInAnotherFormIsAFormatErrorAndChangesNothing) {
    const char* texts[] = {
        "1/1/2026 12:00:00 AM", "2026-01-01T00:00:00",
        "2026-01-01 00:00",     "2026-01-01 00:00:00.5",
        " 2026-01-01 00:00:00", "2026-13-01 00:00:00",
        "2026-00-10 00:00:00",  "2026-02-29 00:00:00",
        "2026-01-01 24:00:00",  "2026-01-01 00:60:00",
        "2026-01-01 00:00:60",  "0000-01-01 00:00:00",
        "2026-01-0a 00:00:00",  "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("stored '") + text + "'");
        TestWorld world;
        auto& prefs = world.rt.Preferences();
        prefs.SetString("Reward_Clamp_DateTime", text);
        prefs.SetInt("DailyReward", 2);
        auto rewards = Rewards(3);
        EXPECT_THROW(rewards->CheckReward(), engine::FormatError);
        EXPECT_THROW(rewards->DayReward(), engine::FormatError);
        // These checks must come while rewards is alive, since its release stores a clamp of its
        // own.
        EXPECT_EQ(prefs.GetString("Reward_Clamp_DateTime"), text);
        EXPECT_EQ(prefs.GetInt("DailyReward"), 2);
    }
}

// Besides a leap day this covers years 1 and 9999, the least and the greatest that the four-digit
// year field can take.
TEST(VyrDailyRewardDataSystemTest, ClampTextsReadBackAsTheTimeTheyWereWrittenFrom) {
    const sys_seconds times[] = {
        sys_days(year(2026) / 1 / 1),
        sys_days(year(2024) / 2 / 29) + 23h + 59min + 59s,
        sys_days(year(1) / 1 / 1),
        sys_days(year(9999) / 12 / 31) + 23h + 59min + 59s,
    };
    for (const sys_seconds t : times) {
        const std::string text = VyrDailyRewardDataSystem::FormatClampDateTime(t);
        EXPECT_EQ(VyrDailyRewardDataSystem::ParseClampDateTime(text), t) << text;
    }
    // Each field is padded with zeros, the year to four digits, so these texts have a fixed length
    // of 19 characters.
    EXPECT_EQ(VyrDailyRewardDataSystem::FormatClampDateTime(sys_days(year(2024) / 2 / 29) + 7h + 5min + 3s),
              "2024-02-29 07:05:03");
    EXPECT_EQ(VyrDailyRewardDataSystem::FormatClampDateTime(sys_days(year(1) / 1 / 1)),
              "0001-01-01 00:00:00");
}

// A release writes the present time over the time of the grant, so the wait starts again from
// there. Released at 01:00, the asset has waited 23 h 30 min at 00:30 the next day, which is too
// short, and is due at 01:00.
TEST(VyrDailyRewardDataSystemTest, TheCounterSurvivesARestartAndTheClampMovesToTheRelease) {
    PlayerDataLaunches app;
    {
        auto world = app.Launch();
        // The temporary asset is released at the end of this statement, still at 00:00, so the
        // clamp keeps the time of the grant.
        EXPECT_EQ(Rewards(3)->DayReward(), 1);
    }
    {
        auto world = app.Launch(1h);
        // Declared after the world and so destroyed before it, which lets the release still reach
        // the preferences.
        auto rewards = Rewards(3);
        EXPECT_EQ(rewards->DayReward(), -1);
    }  // released at 01:00, while its runtime runs
    auto world = app.Launch(30min + 86400s);
    auto rewards = Rewards(3);
    EXPECT_EQ(world->rt.Preferences().GetString("Reward_Clamp_DateTime"), "2026-01-01 01:00:00");
    EXPECT_EQ(rewards->DayReward(), -1);  // a day after the grant, not yet a day after the release
    world->rt.GetClock().Advance(30min);
    EXPECT_EQ(rewards->DayReward(), 2);
    EXPECT_EQ(world->rt.Preferences().GetInt("DailyReward"), 3);
}

// No grant is made here: the release alone creates the entry.
TEST(VyrDailyRewardDataSystemTest, ReleasingTheAssetStoresTheClampTimeOfThatMoment) {
    TestWorld world;
    auto rewards = Rewards(3);
    world.rt.GetClock().Advance(5h + 6min + 7s);
    rewards.reset();
    EXPECT_EQ(world.rt.Preferences().GetString("Reward_Clamp_DateTime"), "2026-01-01 05:06:07");
}

// The runtime's resources own the loaded asset, so ending the runtime has to release it while the
// preferences can still be written. The second world loads no asset and reads the stored 02:00,
// not its own 03:00.
TEST(VyrDailyRewardDataSystemTest, APackagedAssetStoresTheClampTimeWhenItsRuntimeEnds) {
    PlayerDataLaunches app;
    app.WriteResource("Data/DailyRewards.data.json", R"({"type": "VyrDailyRewardDataSystem", "fields": {
        "DailyRewardsDatas": [{"Day": 0, "RewardName": "Gem", "Amount": 5}]}})");
    {
        auto world = app.Launch();
        ASSERT_NE(world->rt.GetResources().Load<VyrDailyRewardDataSystem>("Data/DailyRewards"), nullptr);
        world->rt.GetClock().Advance(2h);
    }  // the app quits: the asset is released with its runtime
    auto world = app.Launch(3h);
    EXPECT_EQ(world->rt.Preferences().GetString("Reward_Clamp_DateTime", "none"), "2026-01-01 02:00:00");
}

// Fields left out of the file keep their defaults: the first asset has no dayTime and stays at
// 86400, and its rows name no icon, without an error being logged.
TEST(VyrDailyRewardDataSystemTest, RowsLoadFromAPackagedDataAsset) {
    PlayerDataLaunches app;
    app.WriteResource("Data/DailyRewards.data.json", R"({"type": "VyrDailyRewardDataSystem", "fields": {
        "DailyRewardsDatas": [{"Day": 0, "RewardName": "Gem", "Amount": 5},
                              {"Day": 1, "RewardName": "Chest", "Amount": 50}]}})");
    app.WriteResource(
        "Data/FastRewards.data.json",
        R"({"type": "VyrDailyRewardDataSystem", "fields": {"DailyRewardsDatas": [], "dayTime": 60}})");
    auto world = app.Launch();
    auto* rewards = world->rt.GetResources().Load<VyrDailyRewardDataSystem>("Data/DailyRewards");
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->dayTime, 86400);
    ASSERT_EQ(rewards->DailyRewardsDatas.size(), 2u);
    ASSERT_NE(rewards->GetRewardItem(1), nullptr);
    EXPECT_EQ(rewards->GetRewardItem(1)->RewardName, "Chest");
    EXPECT_EQ(rewards->GetRewardItem(1)->Amount, 50);
    EXPECT_EQ(world->rt.GetResources().Load<VyrDailyRewardDataSystem>("Data/FastRewards")->dayTime, 60);
    EXPECT_TRUE(world->Errors().empty());
}

}  // namespace
