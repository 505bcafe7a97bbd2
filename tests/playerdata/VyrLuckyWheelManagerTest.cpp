/*
 * Drives the lucky wheel manager through a simulated game and checks its cooldown: a finished spin
 * stores the clock's time under TimeUseLuckyWheel, and a step routine then counts countDown to 0.
 * The clock matters when the time is stored and when a relaunch works out what is left; after
 * that, seconds of frames do the counting. A helper binds a listener before the first frame, so
 * the tests compare the full list of values sent. Other cases cover bad or extreme stored times, a
 * duplicate manager, destruction and scene loads.
 */
#include "playerdata/VyrLuckyWheelManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayerDataWorld.h"
#include "engine/storage/PreferencesStore.h"

namespace {

using namespace std::chrono_literals;
using SpinStatus = VyrLuckyWheelManager::SpinStatus;

// The worlds' start, 2026-01-01 00:00:00 UTC, in seconds since the epoch.
constexpr std::int64_t kStart = 1767225600;

// A wheel manager with a listener on its countdown bound before its first frame.
struct Wheel {
    // The world owns the manager and must outlive this helper. Binding sends the current value at
    // once, so seen is cleared to leave what the first frame and later steps send.
    explicit Wheel(TestWorld& world)
        : manager(world.rt.CreateSceneObject("LuckyWheel").AddComponent<VyrLuckyWheelManager>()) {
        manager.countDown.Binding([this](std::int64_t left) { seen.push_back(left); });
        seen.clear();
    }
    void Spin() {
        manager.SpiningStatus.Set(SpinStatus::SPINGING, true);
        // Reaching DONE with a notification is what makes the manager store the time and start the
        // countdown.
        manager.SpiningStatus.Set(SpinStatus::DONE, true);
    }

    VyrLuckyWheelManager& manager;
    std::vector<std::int64_t> seen;
};

// {from, from - 1, ..., to}
std::vector<std::int64_t> Down(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> values;
    for (std::int64_t v = from; v >= to; --v)
        values.push_back(v);
    return values;
}

TEST(VyrLuckyWheelManagerTest, AFreshInstallStartsIdleWithNoCountdownAndWritesNothing) {
    TestWorld world;
    Wheel wheel(world);
    world.Frames(1);
    EXPECT_EQ(VyrLuckyWheelManager::Instance.Get(), &wheel.manager);
    EXPECT_TRUE(wheel.manager.GetSceneObject().IsKeptAcrossLoads());
    EXPECT_EQ(wheel.manager.countDown.Get(), 0);
    EXPECT_EQ(wheel.manager.SpiningStatus.Get(), SpinStatus::IDLE);
    EXPECT_TRUE(wheel.seen.empty());
    EXPECT_EQ(world.rt.Routines().Count(), 0u);
    EXPECT_FALSE(world.rt.Preferences().HasKey("TimeUseLuckyWheel"));
    EXPECT_TRUE(world.AllLines().empty());
}

TEST(VyrLuckyWheelManagerTest, ASpinStoresItsTimeAndCountsDownOncePerSecondOfGameTime) {
    TestWorld world;
    Wheel wheel(world);
    world.Frames(1);
    // Moves the clock off the start, so the stored time must come from the moment of the spin.
    world.rt.GetClock().Advance(90s);

    wheel.Spin();
    EXPECT_EQ(world.rt.Preferences().GetString("TimeUseLuckyWheel"), std::to_string(kStart + 90));
    EXPECT_EQ(wheel.manager.TimeUseLuckyWheel.Get(), kStart + 90);
    // The full 300 and the first step to 299 both arrive within the spin; 10 seconds of frames
    // then give 299 - 10 = 289.
    EXPECT_EQ(wheel.seen, (std::vector<std::int64_t>{300, 299}));

    // Steps, not the clock: time in which no frames run is not taken off.
    world.rt.GetClock().Advance(50s);
    world.Seconds(10);
    EXPECT_EQ(wheel.manager.countDown.Get(), 289);

    // From 289, 289 seconds reach 0; the 290th sends 0 again and ends the routine, hence the extra
    // 0 in the list.
    world.Seconds(290);
    auto expected = Down(300, 0);
    expected.push_back(0);
    EXPECT_EQ(wheel.seen, expected);
    EXPECT_EQ(world.rt.Routines().Count(), 0u);
    world.Seconds(3);
    EXPECT_EQ(wheel.seen.size(), expected.size());
    EXPECT_TRUE(world.AllLines().empty());
}

TEST(VyrLuckyWheelManagerTest, ASecondSpinDuringTheCountdownRestartsItFrom300) {
    TestWorld world;
    Wheel wheel(world);
    world.Frames(1);
    wheel.Spin();
    world.Seconds(10);
    // With the clock 10 seconds on, a remainder taken from the first spin would be 290; a restart
    // must give 300.
    world.rt.GetClock().Advance(10s);
    wheel.seen.clear();

    wheel.Spin();
    EXPECT_EQ(wheel.seen, (std::vector<std::int64_t>{300, 299}));
    world.Seconds(2);
    // Two routines would take two off per second.
    EXPECT_EQ(wheel.seen, (std::vector<std::int64_t>{300, 299, 298, 297}));
    EXPECT_EQ(world.rt.Routines().Count(), 1u);
}

TEST(VyrLuckyWheelManagerTest, ARelaunchResumesTheCooldownFromTheStoredTimeOfUse) {
    struct Case {
        std::chrono::seconds after;
        std::vector<std::int64_t> firstFrame;  // what the countdown's listener sees in the first frame
        std::size_t routines;
        std::int64_t oneSecondLater;
    };
    // What is left is 300 less the seconds since the spin, and the first step follows at once: 100
    // gives 200, 199, and 299 gives 1, 0. At 301 the remainder is -1, so nothing is sent and no
    // routine starts.
    const Case cases[] = {
        {100s, {200, 199}, 1, 198}, {299s, {1, 0}, 1, 0},
        {300s, {0, 0}, 0, 0},  // remaining 0: set, then the routine ends in its first step
        {301s, {}, 0, 0},           {86400s, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("relaunch " + std::to_string(c.after.count()) + " s after the spin");
        PlayerDataLaunches app;
        {
            auto world = app.Launch();
            Wheel wheel(*world);
            world->Frames(1);
            wheel.Spin();
            // These five steps must not count after the relaunch, which goes by the stored time
            // alone.
            world->Seconds(5);
        }
        auto world = app.Launch(c.after);
        Wheel wheel(*world);
        EXPECT_EQ(wheel.manager.SpiningStatus.Get(), SpinStatus::IDLE);
        world->Frames(1);
        EXPECT_EQ(wheel.seen, c.firstFrame);
        EXPECT_EQ(world->rt.Routines().Count(), c.routines);
        world->Seconds(1);
        EXPECT_EQ(wheel.manager.countDown.Get(), c.oneSecondLater);
        EXPECT_EQ(world->rt.Preferences().GetString("TimeUseLuckyWheel"), std::to_string(kStart));
        EXPECT_TRUE(world->AllLines().empty());
    }
}

TEST(VyrLuckyWheelManagerTest, AClockSetBackMakesTheCountdownLongerThanTheCooldown) {
    TestWorld world;
    // A stored time 1000 seconds ahead makes the elapsed time -1000, so 300 + 1000 = 1300 are
    // left.
    world.rt.Preferences().SetString("TimeUseLuckyWheel", std::to_string(kStart + 1000));
    Wheel wheel(world);
    world.Frames(1);
    EXPECT_EQ(wheel.seen, (std::vector<std::int64_t>{1300, 1299}));
}

TEST(VyrLuckyWheelManagerTest, ABadStoredTimeIsAWarningNotAFailedFirstFrame) {
    // The last text is one above the largest std::int64_t, so it is all digits and still cannot be
    // read.
    const char* texts[] = {"soon", "", "9223372036854775808"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("stored '") + text + "'");
        TestWorld world;
        auto& prefs = world.rt.Preferences();
        prefs.SetString("TimeUseLuckyWheel", text);
        Wheel wheel(world);
        world.Frames(1);
        EXPECT_TRUE(world.Errors().empty());
        ASSERT_EQ(world.Warnings().size(), 1u);
        EXPECT_NE(world.Warnings()[0].find("'TimeUseLuckyWheel'"), std::string::npos);
        EXPECT_TRUE(wheel.seen.empty());
        EXPECT_EQ(prefs.GetString("TimeUseLuckyWheel"), text);

        // The unreadable text stays until a spin overwrites it with a valid time.
        wheel.Spin();
        EXPECT_EQ(prefs.GetString("TimeUseLuckyWheel"), std::to_string(kStart));
        EXPECT_EQ(wheel.seen, (std::vector<std::int64_t>{300, 299}));
    }
}

TEST(VyrLuckyWheelManagerTest, StoredTimesAtTheEndsOfTheRangeReadAsFarFutureAndFarPast) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Adding 300 to the largest time would overflow. The expected first value has no extra 300,
    // which fits an end time held at kMax before the current time is taken off. The smallest time
    // lies far in the past and starts no countdown.
    const std::pair<const char*, std::vector<std::int64_t>> cases[] = {
        {"9223372036854775807", {kMax - kStart, kMax - kStart - 1}},
        {"-9223372036854775808", {}},
    };
    for (const auto& [text, firstFrame] : cases) {
        SCOPED_TRACE(text);
        TestWorld world;
        world.rt.Preferences().SetString("TimeUseLuckyWheel", text);
        Wheel wheel(world);
        world.Frames(1);
        EXPECT_EQ(wheel.seen, firstFrame);
        EXPECT_TRUE(world.AllLines().empty());
    }
}

TEST(VyrLuckyWheelManagerTest, TheInspectorCooldownIsUsed) {
    TestWorld world;
    Wheel wheel(world);
    wheel.manager.timeIntervalCountDown = 5;
    world.Frames(1);
    wheel.Spin();
    // Two values arrive within the spin and five more in the next five seconds; the sixth second
    // adds none.
    world.Seconds(6);
    EXPECT_EQ(wheel.seen, (std::vector<std::int64_t>{5, 4, 3, 2, 1, 0, 0}));
}

TEST(VyrLuckyWheelManagerTest, ASecondManagerDestroysItsOwnSceneObjectAndDoesNothingElse) {
    TestWorld world;
    Wheel first(world);
    world.Frames(1);
    // Leaves a stored time and a running countdown, which a second active manager would resume as
    // well.
    first.Spin();

    auto& copy = world.rt.CreateSceneObject("SecondWheel").AddComponent<VyrLuckyWheelManager>();
    engine::Ref<engine::SceneObject> copyObject(copy.GetSceneObject());
    EXPECT_FALSE(copy.GetSceneObject().IsKeptAcrossLoads());
    world.Frames(1);
    EXPECT_FALSE(copyObject);
    EXPECT_EQ(VyrLuckyWheelManager::Instance.Get(), &first.manager);
    // The copy started no countdown of its own.
    EXPECT_EQ(world.rt.Routines().Count(), 1u);
    EXPECT_TRUE(world.AllLines().empty());
}

TEST(VyrLuckyWheelManagerTest, DestroyingTheManagerUnbindsItsListenersAndRunsItsEarlierDestroyEvent) {
    TestWorld world;
    Wheel wheel(world);
    auto& manager = wheel.manager;
    int earlierRuns = 0;
    // Set before the first frame, so the manager's own clean-up has to keep this callback instead
    // of replacing it.
    manager.destroyEvent = [&] { ++earlierRuns; };
    world.Frames(1);
    ASSERT_EQ(manager.TimeUseLuckyWheel.ListenerCount(), 1u);
    ASSERT_EQ(manager.SpiningStatus.ListenerCount(), 1u);

    world.rt.DestroyNow(manager.GetSceneObject());
    // Its memory lasts until the end of the frame.
    EXPECT_EQ(manager.TimeUseLuckyWheel.ListenerCount(), 0u);
    EXPECT_EQ(manager.SpiningStatus.ListenerCount(), 0u);
    EXPECT_EQ(manager.countDown.ListenerCount(), 1u);  // the wheel pop-up's listener is its own to unbind
    EXPECT_EQ(earlierRuns, 1);
    EXPECT_FALSE(VyrLuckyWheelManager::Instance);
}

TEST(VyrLuckyWheelManagerTest, TheCountdownRunsAcrossSceneLoads) {
    PlayerDataLaunches app;
    app.WriteResource("Scenes/Next.scene.json", R"({"roots": [{"name": "Other"}]})");
    auto world = app.Launch();
    Wheel wheel(*world);
    world->Frames(1);
    wheel.Spin();
    world->rt.LoadScene("Next");
    world->Seconds(3);
    EXPECT_EQ(wheel.manager.countDown.Get(), 296);
}

}  // namespace
