/*
 * Checks the three live values of the game-data manager against the preferences entries behind
 * them. A value is read from its entry at the first Get and then kept in memory; Set changes it
 * and writes the entry, as decimal text for DiamondLiveData and LuckyLiveData and as an integer
 * for HeartLiveData. Text that cannot be read gives the default with a warning and stays in the
 * store until the next Set. The manager claims Instance when it is added and outlives scene loads,
 * and a later one gives way to it.
 */
#include "playerdata/VyrGameDataManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "PlayerDataWorld.h"
#include "engine/storage/PreferencesStore.h"
#include "playerdata/VyrLiveDataPrefs.h"

namespace {

VyrGameDataManager& AddManager(TestWorld& world, const std::string& name = "GameData") {
    return world.rt.CreateSceneObject(name).AddComponent<VyrGameDataManager>();
}

TEST(VyrGameDataManagerTest, AFreshInstallReadsTheDefaultsAndWritesNothing) {
    TestWorld world;
    auto& manager = AddManager(world);
    world.Frames(2);
    EXPECT_EQ(manager.DiamondLiveData.Get(), 10);
    EXPECT_EQ(manager.HeartLiveData.Get(), 2);
    EXPECT_EQ(manager.LuckyLiveData.Get(), 10);
    auto& prefs = world.rt.Preferences();
    // Reading a default does not store it, so HasKey still tells whether a value was ever set.
    for (const char* key : {"DiamondLiveData", "HeartLiveData", "LuckyLiveData"})
        EXPECT_FALSE(prefs.HasKey(key));
    EXPECT_TRUE(world.Warnings().empty());
}

TEST(VyrGameDataManagerTest, ClaimsInstanceIsKeptAcrossLoadsAndLogsItsStartOnTheFirstFrame) {
    TestWorld world;
    auto& manager = AddManager(world);
    EXPECT_EQ(VyrGameDataManager::Instance.Get(), &manager);
    EXPECT_TRUE(manager.GetSceneObject().IsKeptAcrossLoads());
    // Instance is claimed while the component is being added, but the start line waits for the
    // first frame.
    EXPECT_FALSE(world.LogContains("VyrGameDataManager Start"));
    world.Frames(3);
    EXPECT_EQ(world.Infos(), std::vector<std::string>{"VyrGameDataManager Start"});
}

TEST(VyrGameDataManagerTest, NothingIsReadFromTheStoreBeforeFirstUse) {
    TestWorld world;
    // A text that is no number makes the first read visible as a warning: none after two frames,
    // one after the Get.
    world.rt.Preferences().SetString("DiamondLiveData", "not a number");
    auto& manager = AddManager(world);
    world.Frames(2);
    EXPECT_TRUE(world.Warnings().empty());
    EXPECT_EQ(manager.DiamondLiveData.Get(), 10);
    EXPECT_EQ(world.Warnings().size(), 1u);
}

TEST(VyrGameDataManagerTest, ValuesAreStoredInTheirFormsAndReadBackAfterARestart) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // Both ends of the 64-bit range have to survive as text. The minimum has no positive
    // counterpart, so reading its digits first and negating afterwards would overflow.
    const Case cases[] = {
        {0, "0"}, {25, "25"}, {-42, "-42"}, {kMin, "-9223372036854775808"}, {kMax, "9223372036854775807"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerDataLaunches app;
        {
            auto world = app.Launch();
            auto& manager = AddManager(*world);
            manager.DiamondLiveData.Set(c.value);
            // The second argument makes no difference to what is stored: the text matches that of
            // DiamondLiveData, set without it.
            manager.LuckyLiveData.Set(c.value, true);
            manager.HeartLiveData.Set(-7);
            auto& prefs = world->rt.Preferences();
            EXPECT_EQ(prefs.GetString("DiamondLiveData"), c.text);
            EXPECT_EQ(prefs.GetString("LuckyLiveData"), c.text);
            EXPECT_EQ(prefs.GetInt("HeartLiveData"), -7);
            EXPECT_EQ(prefs.GetString("HeartLiveData", "none"), "none");  // an integer entry, not a text
        }
        auto world = app.Launch();
        auto& manager = AddManager(*world);
        // This manager is new and has nothing in memory, so its values can only come from the
        // entries the first world left.
        EXPECT_EQ(manager.DiamondLiveData.Get(), c.value);
        EXPECT_EQ(manager.LuckyLiveData.Get(), c.value);
        EXPECT_EQ(manager.HeartLiveData.Get(), -7);
        EXPECT_TRUE(world->Warnings().empty());
    }
}

TEST(VyrGameDataManagerTest, AStoredTextThatIsNotA64BitNumberFallsBackToTheDefaultAndIsKept) {
    const char* texts[] = {"",
                           "abc",
                           "12x",
                           "1.5",
                           "1e3",
                           " ",
                           "+ 5",
                           "- 5",
                           "5 5",
                           "0x10",
                           "--1",
                           "+-1",
                           "-",
                           "9223372036854775808",
                           "-9223372036854775809",
                           "99999999999999999999"};
    // The last three texts lie outside the 64-bit range, two of them by just one; such numbers are
    // refused, not cut to the nearest limit. Blanks inside a number are refused too, though blanks
    // around it are accepted in the next test.
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("stored '") + text + "'");
        TestWorld world;
        auto& prefs = world.rt.Preferences();
        prefs.SetString("LuckyLiveData", text);
        auto& manager = AddManager(world);
        world.Frames(1);

        EXPECT_EQ(manager.LuckyLiveData.Get(), 10);
        // The second Get finds the value in memory, so the bad text is not parsed again and the
        // warnings stay at one.
        EXPECT_EQ(manager.LuckyLiveData.Get(), 10);
        const auto warnings = world.Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("'LuckyLiveData'"), std::string::npos) << warnings[0];
        EXPECT_TRUE(world.Errors().empty());
        EXPECT_EQ(prefs.GetString("LuckyLiveData"), text);

        // The fallback counts as the value from here on: 10 + 1 replaces the unreadable text.
        manager.LuckyLiveData.Set(manager.LuckyLiveData.Get() + 1);
        EXPECT_EQ(prefs.GetString("LuckyLiveData"), "11");
    }
}

TEST(VyrGameDataManagerTest, TextsThatAreNumbersInAnotherSpellingAreRead) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"+5", 5}, {"007", 7}, {"-0", 0},           {"-007", -7},
        {" 5", 5}, {"5 ", 5},  {" \t-12\r\n", -12}, {"\v+9223372036854775807\f", 9223372036854775807},
    };
    // A plus sign, leading zeros and white space on both sides are accepted, vertical tab and form
    // feed included. A leading zero does not mean octal: 007 is 7.
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(VyrLiveDataPrefs::ParseInt64(text), value) << text;
    }
    TestWorld world;
    world.rt.Preferences().SetString("DiamondLiveData", " 007\n");
    // The same spellings pass through the manager's own read without a warning.
    EXPECT_EQ(AddManager(world).DiamondLiveData.Get(), 7);
    EXPECT_TRUE(world.Warnings().empty());
}

TEST(VyrGameDataManagerTest, ADuplicateInALaterSceneDestroysItselfAndTheFirstKeepsItsValues) {
    PlayerDataLaunches app;
    app.WriteResource(
        "Scenes/Second.scene.json",
        R"({"roots": [{"name": "SecondData", "components": [{"type": "VyrGameDataManager"}]}]})");
    auto world = app.Launch();
    auto& first = AddManager(*world);
    world->Frames(1);
    first.DiamondLiveData.Set(first.DiamondLiveData.Get() + 15, true);

    // The first manager's object is kept across this load, so the one from the scene file comes up
    // beside it. That copy is still there right after the load and goes only once frames run,
    // which is why it is looked up both before and after them.
    world->rt.LoadScene("Second");
    ASSERT_NE(world->rt.FindByPath("SecondData"), nullptr);
    world->Frames(2);

    EXPECT_EQ(world->rt.FindByPath("SecondData"), nullptr);
    EXPECT_EQ(VyrGameDataManager::Instance.Get(), &first);
    EXPECT_EQ(first.DiamondLiveData.Get(), 25);
    EXPECT_EQ(world->rt.Preferences().GetString("DiamondLiveData"), "25");
    // The copy had no first-frame step of its own.
    EXPECT_EQ(world->Infos(), std::vector<std::string>{"VyrGameDataManager Start"});
    EXPECT_TRUE(world->Errors().empty());
}

}  // namespace
