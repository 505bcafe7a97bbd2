/*
 * Feeds command text to a driver over a small scene and compares the printed lines, the frame
 * count, the clock and what a probe component was told. Replies start with "> " and log lines with
 * their level in brackets, so one list of printed lines also fixes their order. Each test gets a
 * fresh fixture, but within a test the world is shared by its runs, so frame numbers and times add
 * up from one to the next. The last test splits lines into words on their own, without a world.
 */
#include "app/Driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Error.h"
#include "support/DriverFixture.h"
#include "support/TestWorld.h"

namespace {

using callsim::Driver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Records what the runtime tells it and logs the notifications, so the tests see both effect and log order.
class Probe : public engine::Component {
  public:
    int frames = 0;
    std::vector<std::string> calls;

  protected:
    void OnFrame() override { ++frames; }
    // Writes to two places: the list proves the call arrived, the log line shows when it was
    // printed relative to the driver's reply. OnPause logs nothing, so a pause prints the reply
    // alone.
    void OnFocus(bool focused) override {
        calls.push_back(focused ? "focus true" : "focus false");
        engine::Runtime::Current().GetLog().Info(std::string("probe focus ") + (focused ? "true" : "false"));
    }
    void OnPause(bool paused) override { calls.push_back(paused ? "pause true" : "pause false"); }
};

class DriverTest : public DriverFixture {
  protected:
    DriverTest() {
        // Must come before the scene is loaded, because the scene refers to the component only by
        // this string.
        world.rt.Types().RegisterComponent<Probe>("test.Probe");
        // Canvas holds the probe; Overlay is off, so its child is hidden by it; Keeper survives scene loads.
        const nlohmann::json scene = nlohmann::json::parse(R"({"roots": [
            {"name": "Canvas", "components": [{"type": "test.Probe"}], "children": [
                {"name": "Window"},
                {"name": "Overlay", "active": false, "children": [{"name": "Label"}]}]},
            {"name": "Keeper", "keep": true, "components": [{"type": "test.Probe", "enabled": false}]}]})");
        // Stored under the "Scenes/" prefix but loaded by the bare name; the two must keep
        // matching.
        world.rt.GetResources().Add("Scenes/DriverTest", std::make_unique<engine::Template>(scene, true));
        world.rt.LoadScene("DriverTest");
        // The path lookup is not checked, so renaming Canvas in the scene breaks every test here
        // at this line. Keeper carries a second, disabled probe that no test reads.
        probe = world.rt.FindByPath("Canvas")->GetComponent<Probe>();
    }

    // Not owned: it points into the loaded scene, so a test that destroyed Canvas could not use it
    // afterwards.
    Probe* probe = nullptr;
};

TEST_F(DriverTest, FramesAndSecondsAdvanceFixedFrameTime) {
    // Six frames of 1/60 s sum to a hair under 0.1: still exactly six frames, not seven.
    EXPECT_THAT(Run("seconds 0.1\n"), ElementsAre("> ran 6 frames: frame 6, time 0.1 s"));
    // Continues from frame 6: nine frames of 1/60 s make 0.15 s.
    EXPECT_THAT(Run("frames 3\n"), ElementsAre("> ran 3 frames: frame 9, time 0.15 s"));
    EXPECT_EQ(probe->frames, 9);
    // One second is 60 frames, so 9 becomes 69 and 69/60 is 1.15 s. Zero is a valid amount: it
    // runs nothing but still prints its summary, in the plural.
    EXPECT_THAT(Run("seconds 1\nseconds 0\nframes 0\n"),
                ElementsAre("> ran 60 frames: frame 69, time 1.15 s", "> ran 0 frames: frame 69, time 1.15 s",
                            "> ran 0 frames: frame 69, time 1.15 s"));
    // A part of a frame's worth still needs a whole frame.
    EXPECT_THAT(Run("seconds 0.001\n"), ElementsAre("> ran 1 frame: frame 70, time 1.16667 s"));
    EXPECT_EQ(probe->frames, 70);
}

TEST_F(DriverTest, FramesMoveAManualClockWithGameTime) {
    using namespace std::chrono;
    // Only the difference from this reading is compared, so the clock's starting value does not
    // matter. The tolerance absorbs the rounding of 120 added steps of 1/60 s.
    const auto start = world.rt.GetClock().NowUtc();
    Run("seconds 2\n");
    EXPECT_NEAR(duration<double>(world.rt.GetClock().NowUtc() - start).count(), 2.0, 1e-6);
    // The time is given with an offset: 10:00 at +01:00 is 09:00 UTC. The instant is printed in
    // UTC and the offset is kept beside it.
    EXPECT_THAT(Run("clock 2026-03-01T10:00:00+01:00\n"),
                ElementsAre("> clock 2026-03-01T09:00:00.000Z, local offset +01:00"));
    EXPECT_EQ(world.rt.GetClock().UtcOffset(), hours(1));
}

TEST_F(DriverTest, FocusAndPauseReachComponentsAndLogLinesComeFirst) {
    // The probe logs from inside the notification, so its line appears before the driver confirms
    // the command.
    EXPECT_THAT(Run("focus false\npause true\n"),
                ElementsAre("[info] probe focus false", "> focus false", "> pause true"));
    EXPECT_THAT(probe->calls, ElementsAre("focus false", "pause true"));
}

TEST_F(DriverTest, DumpShowsTheWholeTreeWithActivityAndComponents) {
    // The count covers inactive objects too: Canvas, Window, Overlay, Label and Keeper make five.
    // Each level indents by two blanks, and Label's own active flag is told apart from its
    // parent's state.
    EXPECT_THAT(Run("dump\n"), ElementsAre("> scene DriverTest, 5 objects", "> Canvas [active] test.Probe",
                                           ">   Window [active]", ">   Overlay [inactive]",
                                           ">     Label [active, under an inactive parent]",
                                           "> Keeper [active, kept] test.Probe (disabled)"));
}

TEST_F(DriverTest, DumpLeavesOutObjectsHiddenFromTheHierarchy) {
    auto& plumbing = world.rt.CreateSceneObject("Plumbing");
    world.rt.CreateSceneObject("Inner", &plumbing.GetTransform());
    // Only the parent gets the flag. Inner has none of its own, so its absence from the dump shows
    // that a hidden object takes its whole subtree with it.
    plumbing.SetHideFlags(engine::HideFlags::HideAndDontSave);
    world.rt.CreateSceneObject("Hidden", &world.rt.FindByPath("Canvas/Window")->GetTransform())
        .SetHideFlags(engine::HideFlags::HideInHierarchy);
    // The expected text equals that of the plain dump, including the count of 5: the three hidden
    // objects are neither listed nor counted.
    EXPECT_THAT(Run("dump\n"), ElementsAre("> scene DriverTest, 5 objects", "> Canvas [active] test.Probe",
                                           ">   Window [active]", ">   Overlay [inactive]",
                                           ">     Label [active, under an inactive parent]",
                                           "> Keeper [active, kept] test.Probe (disabled)"));
}

TEST_F(DriverTest, BadCommandsPrintOneErrorLineAndTheDriverGoesOn) {
    // Command names are case-sensitive, hence 'Frames'. The 20-digit count does not fit a 64-bit
    // integer and so fails as a number, while the largest one that fits is refused by the bound in
    // the next test. NaN needs its own refusal, since a plain "less than zero" check lets it
    // through.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"jump", "> error: unknown command 'jump'"},
        {"Frames 3", "> error: unknown command 'Frames'"},
        {"frames", "> error: frames: expects one argument, got 0 (usage: frames N)"},
        {"frames 2 3", "> error: frames: expects one argument, got 2"},
        {"frames -1", "> error: frames: '-1' is not a whole number"},
        {"frames 1.5", "> error: frames: '1.5' is not a whole number"},
        {"frames 99999999999999999999", "> error: frames: '99999999999999999999' is not a whole number"},
        {"seconds abc", "> error: seconds: 'abc' is not a number of seconds"},
        {"seconds -1", "> error: seconds: '-1' is not a number of seconds"},
        {"seconds nan", "> error: seconds: 'nan' is not a number of seconds"},
        {"seconds inf", "> error: seconds: 'inf' is not a number of seconds"},
        {"focus yes", "> error: focus: 'yes' is neither true nor false (usage: focus true|false)"},
        {"pause", "> error: pause: expects one argument, got 0"},
        {"dump all", "> error: dump: expects no arguments, got 1"},
        {"clock tomorrow", "> error: clock: 'tomorrow' is not a time"},
        {"frames \"3", "> error: unclosed quote"},
    };
    ExpectOneErrorEach(cases);
    // A refused command must leave no trace: no frame ran and no notification reached the probe.
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 0);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_THAT(Run("frames 1\n"), ElementsAre("> ran 1 frame: frame 1, time 0.0166667 s"));
}

// Counts, times and lines past their bounds (engine/core/Limits.h) are refused rather than run for days or
// held whole, and a quoted piece of input is a bounded excerpt.
TEST_F(DriverTest, InputPastItsBoundsIsRefusedNotRun) {
    // The values sit at or past the edges: 10000001 is one above the frame bound, 604800 seconds
    // are seven days, and the 1899 and 2200 times lie just outside the accepted years. The word of
    // 60'000 letters is still shorter than the 65536-byte line bound, so it is read as a command
    // and answered as unknown.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frames 9223372036854775807",
         "> error: frames: 9223372036854775807 is more than 10000000, the most one command takes"},
        {"frames 10000001", "> error: frames: 10000001 is more than 10000000"},
        {"seconds 1e12", "> error: seconds: 1e12 is more than 604800 seconds"},
        {"clock 9999-12-31T23:59:59Z",
         "> error: clock: '9999-12-31T23:59:59Z' is not a time like 2026-01-01T09:30:00Z from the years 1900 "
         "to "
         "2199"},
        {"clock 2200-01-01T00:00:00Z", "> error: clock: '2200-01-01T00:00:00Z' is not a time"},
        {"clock 1899-12-31T23:59:59Z", "> error: clock: '1899-12-31T23:59:59Z' is not a time"},
        {std::string(60'000, 'x'), "> error: unknown command 'xxxxxxxx"},
    };
    for (const auto& [line, expected] : cases) {
        // Cut to 40 characters so that a failure does not print the 60'000-letter line.
        SCOPED_TRACE(line.substr(0, 40));
        const auto printed = Run(line + "\n");
        // Stops the test here, because the next lines read the first element.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_THAT(printed[0], StartsWith(expected));
        // Holds for the 60'000-letter word only if the error quotes an excerpt of it.
        EXPECT_LT(printed[0].size(), 300u);
    }
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 0);

    // A line past the bound ends the input: it is no script (a device, a binary file), so none of it runs.
    const auto printed = Run(std::string(100'000, 'a') + "\nframes 1\n");
    // A single line also proves that the "frames 1" after the long line was never executed.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_THAT(printed[0], StartsWith("> error: a line is longer than 65536 bytes ('aaaa"));
    EXPECT_THAT(printed[0], HasSubstr("the rest of the input is not read"));
    EXPECT_LT(printed[0].size(), 300u);
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 0);

    // Frames stop the clock at the end of its range instead of running it past what it can count.
    EXPECT_THAT(Run("clock 2199-12-31T23:59:59Z\nseconds 5\nclock\n"),
                ElementsAre("> clock 2199-12-31T23:59:59.000Z, local offset +00:00",
                            "> ran 300 frames: frame 300, time 5 s",
                            "> clock 2200-01-01T00:00:00.000Z, local offset +00:00"));
}

TEST_F(DriverTest, AddedCommandsGetTheirWordsAndTheirFailuresAreReported) {
    std::vector<Driver::Args> seen;
    // The handler holds references to locals of this test while the driver belongs to the fixture,
    // so "tap" may only be run before the body ends.
    driver.AddCommand("tap", "tap PATH", "tap the control at PATH", [&](const Driver::Args& args) {
        seen.push_back(args);
        // at() throws on an empty list, so each "tap" line below passes at least one word.
        if (args.at(0) == "missing")
            throw engine::NullReferenceError("nothing at 'missing'");
        driver.Reply("tapped " + args.at(0));
    });
    // The quotes keep "Start Button" in one word, and the unclosed quote does no harm because it
    // stands behind the '#'. Blank and comment-only lines print nothing. An exception from a
    // handler becomes one error line made of the command, the exception's type and its message.
    EXPECT_THAT(Run("  tap \"Canvas/Start Button\" now # comment \"unclosed\n"
                    "tap missing\n"
                    "\n"
                    "# only a comment\n"),
                ElementsAre("> tapped Canvas/Start Button",
                            "> error: tap: NullReferenceError: nothing at 'missing'"));
    // The command's own name is not among its arguments. The failing call is recorded too, because
    // the handler stores the words before it throws.
    EXPECT_THAT(seen, ElementsAre(ElementsAre("Canvas/Start Button", "now"), ElementsAre("missing")));

    // The help list follows the table, sorted and aligned.
    const auto help = driver.HelpLines();
    // The usage is padded to 18 characters after two leading blanks, so this literal depends on
    // the width of the column.
    EXPECT_THAT(help, ::testing::Contains("  tap PATH          tap the control at PATH"));
    // Holds while no command sorts before "clock"; adding one changes the first line.
    EXPECT_THAT(help.front(), HasSubstr("clock [TIME]"));

    // Adding a name that exists replaces the handler instead of running both: the reply is "mine"
    // and the frame count stays 0.
    driver.AddCommand("frames", "frames N", "replaced", [&](const Driver::Args&) { driver.Reply("mine"); });
    EXPECT_THAT(Run("frames 5\n"), ElementsAre("> mine"));
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 0);
}

TEST_F(DriverTest, QuitStopsReadingAndNothingAfterItRuns) {
    EXPECT_THAT(Run("frames 1\nquit\nframes 5\ndump\n"),
                ElementsAre("> ran 1 frame: frame 1, time 0.0166667 s", "> quit"));
    // Quitting lasts beyond the script: a command given directly afterwards returns false and runs
    // nothing, so the count stays at the one frame from before.
    EXPECT_FALSE(driver.Execute("frames 1"));
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 1);
}

TEST_F(DriverTest, StopsPrintingTheLogWhenGone) {
    // Declared outside the block because it must outlive the second driver, which writes to it,
    // and is read after that driver is gone.
    std::ostringstream other;
    {
        Driver second(world.rt, other);
        world.rt.GetLog().Warning("while there");
    }
    // Logged after the second driver's destructor. A listener left behind in the log would be
    // called on a destroyed object here.
    world.rt.GetLog().Error("after");
    EXPECT_EQ(other.str(), "[warning] while there\n");
}

TEST(DriverTokenize, SplitsOnBlanksKeepsQuotedBlanksAndDropsComments) {
    // An empty pair of quotes still makes a word, so a word cannot be recognised by its length
    // alone. Quotes in the middle of a word join it: x"y z"w becomes "xy zw". A '#' outside quotes
    // ends the line even right after a word, and '\r' counts as a blank, so lines ending in CRLF
    // split the same way.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"   \t  ", {}},
        {"# all comment", {}},
        {"frames 10", {"frames", "10"}},
        {"\tframes   10\r", {"frames", "10"}},
        {"frames 10# trailing", {"frames", "10"}},
        {"tap \"a b\" c", {"tap", "a b", "c"}},
        {"tap \"#not a comment\"", {"tap", "#not a comment"}},
        {"tap \"\"", {"tap", ""}},
        {"tap x\"y z\"w", {"tap", "xy zw"}},
    };
    for (const auto& [line, words] : cases) {
        EXPECT_EQ(Driver::Tokenize(line), words) << line;
    }
    // Tokenize itself throws; run as a command, the same mistake is printed as the error line
    // "unclosed quote".
    EXPECT_THROW(Driver::Tokenize("tap \"open"), engine::ArgumentError);
}

}  // namespace
