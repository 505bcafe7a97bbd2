/*
 * Drives the daily-reward manager with focus changes and reads the effect from its counts and the
 * preferences. On a focus change the manager forms a text from the local time and compares it with
 * the stored OldDayOpenGame; if they differ, it stores the new text and raises the open count. The
 * claimed count does not follow the focus and moves only when it is saved. Both counts live in the
 * preferences, so they outlast a restart but not ResetData.
 */
#include "playerdata/VyrDailyRewardManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "PlayerDataWorld.h"
#include "engine/storage/PreferencesStore.h"
#include "playerdata/VyrGameDataManager.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Each call makes a scene object of its own, so a second call in one world creates a rival
// manager.
VyrDailyRewardManager& AddManager(TestWorld& world) {
    return world.rt.CreateSceneObject("DailyReward").AddComponent<VyrDailyRewardManager>();
}

// The counts are day numbers from 0, with -1 for none yet, so the first counted focus change lands
// on 0. Running a frame without a focus change writes no entry.
TEST(VyrDailyRewardManagerTest, AFreshInstallReadsTheDefaultsAndTheFirstFocusChangeCountsZero) {
    TestWorld world;
    auto& manager = AddManager(world);
    world.Frames(1);
    EXPECT_EQ(VyrDailyRewardManager::Instance.Get(), &manager);
    EXPECT_FALSE(manager.GetSceneObject().IsKeptAcrossLoads());
    EXPECT_EQ(manager.OpenGameCount(), -1);
    EXPECT_EQ(manager.OpenGameCountDailyClaimed(), -1);
    EXPECT_FALSE(world.rt.Preferences().HasKey("OldDayOpenGame"));

    world.rt.NotifyFocus(false);  // gaining or losing focus counts alike
    EXPECT_EQ(manager.OpenGameCount(), 0);
    EXPECT_EQ(world.rt.Preferences().GetString("OldDayOpenGame"), "2026-00-01 00:00");
}

// The offset is applied before the text is formed, so it can move the day and the year too: 00:30
// on 1 January 2026 at -1 h gives 23:30 on 31 December 2025. Seconds are cut, not rounded, and
// 23:59:59.999 stays 23:59.
TEST(VyrDailyRewardManagerTest, TheDayTextHasTheMinuteWhereTheMonthWouldBe) {
    struct Case {
        sys_days date;
        system_clock::duration time;
        seconds utcOffset;
        const char* dayText;
    };
    const Case cases[] = {
        {year(2024) / 3 / 15, 14h + 37min + 12s, 0s, "2024-37-15 14:37"},
        {year(2024) / 3 / 15, 12h + 37min, 2h, "2024-37-15 14:37"},  // local time, not UTC
        {year(2026) / 1 / 1, 0h + 30min, -1h, "2025-30-31 23:30"},
        {year(2024) / 12 / 31, 23h + 59min + 59s + 999ms, 0s, "2024-59-31 23:59"},
        {year(2024) / 2 / 29, 5h + 4min, 0s, "2024-04-29 05:04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayText);
        TestWorld world;
        // Clock and offset have to be set before the focus change, because the text is formed at
        // that moment.
        world.rt.GetClock().SetManual(c.date + c.time);
        world.rt.GetClock().SetUtcOffset(c.utcOffset);
        AddManager(world);
        world.rt.NotifyFocus(true);
        EXPECT_EQ(world.rt.Preferences().GetString("OldDayOpenGame"), c.dayText);
    }
}

TEST(VyrDailyRewardManagerTest, TheOpenCountRisesAtMostOncePerClockMinute) {
    TestWorld world;
    auto& manager = AddManager(world);
    auto& clock = world.rt.GetClock();
    // Sends two focus changes at one and the same time, so a call can raise the count by one at
    // most.
    const auto focusAt = [&](system_clock::duration sinceStart) {
        clock.SetManual(system_clock::time_point(sys_days(year(2026) / 1 / 1)) + sinceStart);
        world.rt.NotifyFocus(true);
        world.rt.NotifyFocus(false);
        return manager.OpenGameCount();
    };
    EXPECT_EQ(focusAt(0s), 0);
    EXPECT_EQ(focusAt(59s), 0);  // two focus changes in one minute: counted once
    EXPECT_EQ(focusAt(60s), 1);
    EXPECT_EQ(focusAt(119s), 1);
    EXPECT_EQ(focusAt(3min), 2);  // focus changes in two minutes: counted twice
    // The minute is 3 as in the step before; the hour is what tells the two texts apart.
    EXPECT_EQ(focusAt(1h + 3min), 3);
    // The month is not in the day text: the same day of the next month at the same time reads the same.
    EXPECT_EQ(focusAt(days(31) + 1h + 3min), 3);
}

TEST(VyrDailyRewardManagerTest, CountsSurviveARestart) {
    PlayerDataLaunches app;
    {
        auto world = app.Launch(10s);
        auto& manager = AddManager(*world);
        world->rt.NotifyFocus(true);
        manager.SaveDayOpenGameCountDailyClaimed(0);
    }
    {
        auto world = app.Launch(40s);  // the same minute
        auto& manager = AddManager(*world);
        world->rt.NotifyFocus(true);
        // The text read back from the folder equals the one formed at 40 s, so the count stays 0
        // instead of rising to 1.
        EXPECT_EQ(manager.OpenGameCount(), 0);
        EXPECT_EQ(manager.OpenGameCountDailyClaimed(), 0);
    }
    auto world = app.Launch(25h);
    auto& manager = AddManager(*world);
    world->rt.NotifyFocus(true);
    EXPECT_EQ(manager.OpenGameCount(), 1);
    EXPECT_EQ(world->rt.Preferences().GetString("OldDayOpenGame"), "2026-00-02 01:00");
}

TEST(VyrDailyRewardManagerTest, ResetDataEmptiesTheWholeStoreButLoadedValuesLive) {
    TestWorld world;
    auto& manager = AddManager(world);
    auto& data = world.rt.CreateSceneObject("GameData").AddComponent<VyrGameDataManager>();
    world.rt.NotifyFocus(true);
    manager.SaveDayOpenGameCountDailyClaimed(3);
    data.DiamondLiveData.Set(data.DiamondLiveData.Get() + 5);
    auto& prefs = world.rt.Preferences();
    prefs.SetString("TimeUseLuckyWheel", "1767225600");
    prefs.SetInt("DailyReward", 4);

    // This clears the store but not values already loaded: the diamonds stay at 10 + 5 = 15 in
    // memory, and the next Set writes 16, which brings the old balance back into the store.
    manager.ResetData();
    EXPECT_EQ(manager.OpenGameCount(), -1);
    EXPECT_EQ(manager.OpenGameCountDailyClaimed(), -1);
    for (const char* key : {"OldDayOpenGame", "DiamondLiveData", "TimeUseLuckyWheel", "DailyReward"}) {
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    }
    EXPECT_EQ(data.DiamondLiveData.Get(), 15);
    data.DiamondLiveData.Set(data.DiamondLiveData.Get() + 1);
    EXPECT_EQ(prefs.GetString("DiamondLiveData"), "16");

    // Counting starts over at the next focus change, even within the same minute.
    world.rt.NotifyFocus(true);
    // The stored day text went with the other entries, so the text formed now finds no equal and
    // the count goes from -1 to 0.
    EXPECT_EQ(manager.OpenGameCount(), 0);
}

TEST(VyrDailyRewardManagerTest, ASecondManagerDestroysItsOwnSceneObject) {
    TestWorld world;
    auto& first = AddManager(world);
    // Held as a Ref because the object is gone after the next frame; a Ref to a destroyed object
    // tests false, where a plain reference would dangle.
    engine::Ref<engine::SceneObject> copy(AddManager(world).GetSceneObject());
    world.Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(VyrDailyRewardManager::Instance.Get(), &first);
    // The first manager must still react to focus changes after the copy is gone.
    world.rt.NotifyFocus(true);
    EXPECT_EQ(first.OpenGameCount(), 0);
    EXPECT_TRUE(world.AllLines().empty());
}

}  // namespace
