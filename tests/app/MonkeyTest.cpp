#include "app/Monkey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Driver.h"
#include "app/MonkeyCommands.h"
#include "engine/assets/Template.h"
#include "engine/core/Limits.h"
#include "engine/ui/Button.h"
#include "support/BoxLayout.h"
#include "support/DriverFixture.h"
#include "support/TestWorld.h"

namespace {

using callsim::Driver;
using callsim::Monkey;
using ::testing::ElementsAre;
using ::testing::Pair;
using json = nlohmann::json;

// Six buttons on a 1080 x 1920 screen, of which only Free and Over can be reached: Over lies on top of
// the centre of Covered, Locked is not interactable, Away is off the screen and Asleep sits under an inactive
// parent.
void LoadButtons(TestWorld& world) {
    const json image = {{"type", "engine.Image"}};
    const json button = {{"type", "engine.Button"}};
    const json locked = {{"type", "engine.Button"}, {"fields", {{"interactable", false}}}};
    const json scene = {
        {"roots",
         {{{"name", "Canvas"},
           {"components", {{{"type", "engine.RectLayout"}}, {{"type", "engine.Canvas"}}}},
           {"children",
            {{{"name", "Free"}, {"components", {Box(100, 1500, 400, 200), image, button}}},
             {{"name", "Covered"}, {"components", {Box(100, 100, 400, 200), image, button}}},
             {{"name", "Over"}, {"components", {Box(250, 100, 400, 200), image, button}}},
             {{"name", "Locked"}, {"components", {Box(100, 800, 400, 200), image, locked}}},
             {{"name", "Away"}, {"components", {Box(3000, 800, 400, 200), image, button}}},
             {{"name", "Sleeping"},
              {"active", false},
              {"children",
               {{{"name", "Asleep"}, {"components", {Box(600, 800, 400, 200), image, button}}}}}}}}},
          {{"name", "EventSystem"}, {"components", {{{"type", "engine.EventSystem"}}}}}}}};
    world.rt.GetResources().Add("Scenes/MonkeyTest", std::make_unique<engine::Template>(scene, true));
    world.rt.LoadScene("MonkeyTest");
}

// Counts the clicks of each button.
class MonkeyTest : public DriverFixture {
  protected:
    MonkeyTest() {
        LoadButtons(world);
        for (const char* name : {"Free", "Covered", "Over", "Locked", "Away", "Sleeping/Asleep"}) {
            auto* clicked =
                world.rt.FindByPath(std::string("Canvas/") + name)->GetComponent<engine::Button>();
            clicked->onClick.AddListener([this, name] { ++clicks[name]; });
        }
    }

    std::map<std::string, int> clicks;
};

TEST_F(MonkeyTest, TapsOnlyWhatAFingerCouldReachAndEveryTapIsAClick) {
    const Monkey::Report report = Monkey(driver).Run(20000, 5);
    EXPECT_EQ(report.frames, 20000);
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 20000);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_GT(clicks["Free"], 0);
    EXPECT_GT(clicks["Over"], 0);
    // Each tap the monkey counted went through the event system and clicked the control it aimed at.
    EXPECT_THAT(report.tapped,
                ElementsAre(Pair("Canvas/Free", clicks["Free"]), Pair("Canvas/Over", clicks["Over"])));
    EXPECT_EQ(report.actions.at("tap"), clicks["Free"] + clicks["Over"]);
    // The other kinds of action happen too.
    for (const char* kind : {"focus false", "pause true", "wait"})
        EXPECT_GT(report.actions.count(kind), 0u) << kind;
    EXPECT_EQ(report.unexpectedCount, 0);
}

TEST_F(MonkeyTest, TheSameSeedGivesTheSameRun) {
    const Monkey::Report first = Monkey(driver).Run(5000, 11);
    TestWorld other;
    LoadButtons(other);
    std::ostringstream otherOut;
    Driver otherDriver(other.rt, otherOut);
    const Monkey::Report again = Monkey(otherDriver).Run(5000, 11);
    EXPECT_EQ(again.actions, first.actions);
    EXPECT_EQ(again.tapped, first.tapped);
    const Monkey::Report different = Monkey(otherDriver).Run(5000, 12);
    EXPECT_NE(different.actions, first.actions);
}

TEST_F(MonkeyTest, WarningsAndErrorsOutsideTheAllowListAreCountedAndKept) {
    struct Case {
        std::string line;
        bool allowed;
    };
    const Case cases[] = {
        {"[warning] VyrPickerWheelItem 'Item6': the item has no name (the wheel was not generated since "
         "launch); the win is not counted",
         true},
        {"[error] VyrPickerWheelItem 'Item6': the item has no name", false},
        {"[warning] VyrPickerWheelItem 'Item6' is something else", false},
        {"[warning] Sound: click is not found", false},
        {"[error] NullReferenceError: there is no view to show on 'Window'", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!Monkey::AllowedBy(c.line).empty(), c.allowed) << c.line;

    // Lines written while the monkey runs: an allowed warning, an unexpected error, and info lines, which
    // are never counted.
    world.rt.FindByPath("Canvas/Free")->GetComponent<engine::Button>()->onClick.AddListener([this] {
        world.rt.GetLog().Info("fine");
        world.rt.GetLog().Warning("VyrPickerWheelItem 'Item1': the item has no name");
        world.rt.GetLog().Error("something broke");
    });
    const Monkey::Report report = Monkey(driver).Run(3000, 5);
    ASSERT_GT(clicks["Free"], 0);
    EXPECT_EQ(report.unexpectedCount, clicks["Free"]);
    EXPECT_EQ(report.unexpectedLines.front(), "[error] something broke");
    EXPECT_THAT(
        report.allowedLines,
        ElementsAre(Pair("[warning] VyrPickerWheelItem '...': the item has no name", clicks["Free"])));
}

TEST_F(MonkeyTest, TheCommandPrintsTheSummaryAndRefusesBadArguments) {
    callsim::MonkeyCommands::Register(driver);
    for (const char* bad : {"monkey", "monkey -5", "monkey ten", "monkey 10 1 2", "monkey 10 seed"}) {
        out.str("");
        driver.Execute(bad);
        EXPECT_THAT(out.str(), ::testing::StartsWith("> error: monkey: ")) << bad;
        EXPECT_THAT(out.str(), ::testing::HasSubstr("(usage: monkey FRAMES [SEED])")) << bad;
    }
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 0);

    out.str("");
    driver.Execute("monkey 500 3");
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 500);
    EXPECT_THAT(out.str(), ::testing::StartsWith("> monkey: 500 frames, seed 3, "));
    EXPECT_THAT(out.str(), ::testing::HasSubstr("\n> unexpected lines: 0\n"));
    EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("> error")));
}

// A count past the bound of engine/core/Limits.h is refused with one error line before a single frame runs,
// rather than run for days (or, for the largest count there is, for ever). The count just past the bound
// comes first: without the bound it would run, and the frame count would show it.
TEST_F(MonkeyTest, ACountPastItsBoundIsRefusedBeforeAnyFrameRuns) {
    callsim::MonkeyCommands::Register(driver);
    const std::string bound = std::to_string(engine::limits::kDriverFrames);
    for (const std::string& count :
         {std::to_string(engine::limits::kDriverFrames + 1), std::string("9223372036854775807")}) {
        out.str("");
        driver.Execute("monkey " + count + " 3");
        const std::string printed = out.str();
        EXPECT_THAT(printed, ::testing::StartsWith("> error: monkey: " + count + " is more than " + bound +
                                                   ", the most one command takes"));
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        ASSERT_EQ(world.rt.GetTime().FrameCount(), 0) << count;
    }
}

}  // namespace
