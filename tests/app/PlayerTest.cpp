// End-to-end: the built player binary, run with driver scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "app/PlayerProcess.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Gives each test its own folder with one small scene, so runs share no preferences or scripts.
// The tests start the real binary, except the one that needs to choose the executable's folder.
class PlayerTest : public ::testing::Test {
  protected:
    PlayerTest() : dir(TestWorld::NewTempDir("player")) {
        // Needed before the first Write, since opening a file for output does not create its
        // folders.
        fs::create_directories(dir / "res" / "Scenes");
        // The unknown component type makes the scene log an error line while it loads.
        Write("res/Scenes/Test.scene.json", R"({"roots": [
            {"name": "Canvas", "children": [{"name": "Window", "components": [{"type": "NoSuchType"}]},
                                            {"name": "Overlay", "active": false}]}]})");
    }
    ~PlayerTest() override {
        // The error code keeps the removal from throwing, which in a destructor would end the
        // whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Write(const std::string& name, const std::string& text) {
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // a player reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    // The usual run: the test scene, a private data folder, then `extra`.
    std::vector<std::string> Args(std::vector<std::string> extra) const {
        // "--headless" must stay first: the test without a display removes the first argument to
        // get a run with a window.
        std::vector<std::string> args = {"--headless", "--resources", (dir / "res").string(), "--scene",
                                         "Test",       "--data-dir",  (dir / "data").string()};
        // The extra arguments come last so that they can override these: the tests of missing
        // scenes pass a second "--scene", and that one counts.
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    fs::path dir;
};

TEST_F(PlayerTest, RunsAScriptAgainstTheLoadedScene) {
    const std::string script = Write("script.txt",
                                     "# the scene is loaded before this line is read\n"
                                     "dump\n"
                                     "frames 2\n"
                                     "jump 3\n"
                                     "seconds 0.5   # 30 frames\n"
                                     "quit\n"
                                     "frames 100\n");
    const PlayerProcess run(Args({"--script", script}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    const auto lines = run.StdoutLines();
    // The scene's error line and the eleven below; the check stops the test before lines[0] is
    // read. The dump counts four objects because the ads manager joins the three of the scene.
    // Times follow the frames: 2/60 is 0.0333333 and 32/60 is 0.533333.
    ASSERT_THAT(lines, SizeIs(12));
    EXPECT_THAT(lines[0], AllOf(StartsWith("[error] "), HasSubstr("NoSuchType")));
    // The start-up hook made the ads manager before the scene; these resources package no ad settings, so its
    // first frame warns of the missing key defaults, logs one error and the run goes on.
    EXPECT_THAT(
        std::vector(lines.begin() + 1, lines.end()),
        ElementsAre(
            "> scene Test, 4 objects", "> [AdsManager] [active, kept] TSDK.Ads.AdsManager",
            "> Canvas [active]", ">   Window [active]", ">   Overlay [inactive]",
            "[warning] no configuration text 'Settings/ad_keys' is packaged; the built-in ad keys are "
            "empty",
            "[error] MissingResourceError: no configuration text 'ironsource_conf' is packaged",
            "> ran 2 frames: frame 2, time 0.0333333 s",
            "> error: unknown command 'jump' (help lists the commands)",
            "> ran 30 frames: frame 32, time 0.533333 s", "> quit"));
}

TEST_F(PlayerTest, WithoutHeadlessAndWithoutADisplaySaysHowToRunAndExitsWithOne) {
    std::vector<std::string> args = Args({});
    args.erase(args.begin());
    // The variables are set to empty because the child inherits the environment, and a desktop's
    // display would otherwise be found. The "frames 1" is there to show that it does not run.
    const PlayerProcess run(args, "frames 1\n", {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.StderrLines(), ElementsAre(AllOf(StartsWith("callsim: error: there is no display"),
                                                     HasSubstr("--headless"), HasSubstr("xvfb-run"))));
    // The scene was never loaded and no command ran.
    EXPECT_THAT(run.StdoutLines(), IsEmpty());
}

TEST_F(PlayerTest, FrameTimeAndClockOptionsMakeRunsRepeatable) {
    // With frames of 0.25 s, one second takes 4 frames instead of 60, and the clock moves from the
    // given start by the same second.
    const PlayerProcess run(Args({"--frame-time", "0.25", "--clock", "2026-01-01T00:00:00Z", "--seed", "7"}),
                            "seconds 1\nclock\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.StdoutLines(),
                testing::IsSupersetOf({"> ran 4 frames: frame 4, time 1 s",
                                       "> clock 2026-01-01T00:00:01.000Z, local offset +00:00"}));
}

TEST_F(PlayerTest, HelpListsOptionsAndCommandsInLinesOfAtMostOneHundredCharacters) {
    const PlayerProcess run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.err, IsEmpty());
    for (const char* item :
         {"--headless", "--script FILE", "--scene NAME", "--resources DIR", "--data-dir DIR",
          "--frame-time S", "--seed N", "--clock TIME", "--version", "-h, --help", "frames N", "seconds S",
          "focus true|false", "pause true|false", "dump", "quit", "ad close, ad status", "Exit codes"}) {
        EXPECT_THAT(run.out, HasSubstr(item));
    }
    for (const std::string& line : run.StdoutLines())
        EXPECT_LE(line.size(), 100u) << line;
    // The short form must print exactly the same text as the long one.
    EXPECT_EQ(PlayerProcess({"-h"}).out, run.out);
}

TEST_F(PlayerTest, VersionPrintsTheVersionAndExits) {
    // "--version" wins over a normal start: the one line is all that is printed, and the command
    // on standard input is not run.
    const PlayerProcess run({"--version", "--headless"}, "frames 1\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.err, IsEmpty());
    EXPECT_THAT(run.StdoutLines(), ElementsAre(testing::MatchesRegex("callsim [0-9]+\\.[0-9]+\\.[0-9]+")));
}

TEST_F(PlayerTest, AMissingResourcesFolderNamesTheOptionThatGivesOne) {
    // The exit code tells whose choice failed: 1 when the default folder beside the executable is
    // absent, 2 when the folder came from the command line.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--headless"},
         1,
         "callsim: error: there is no resources folder " + (dir / "bin" / "Resources").string() +
             " next to the executable; give one with --resources DIR"},
        {{"--headless", "--resources", (dir / "none").string()},
         2,
         "callsim: error: there is no resources folder " + (dir / "none").string() +
             " (given with --resources)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::istringstream in;
        std::ostringstream out, err;
        // Called in this process because the executable's folder is a parameter here. "bin" is
        // never created, so the default resources are sure to be missing, which the built binary
        // could not promise.
        EXPECT_EQ(callsim::Player::Run(c.args, dir / "bin", in, out, err), c.exitCode);
        // The line break is part of the comparison, so the message has to end there.
        EXPECT_THAT(err.str(), StartsWith(c.message + "\n"));
        EXPECT_THAT(out.str(), IsEmpty());
    }
}

TEST_F(PlayerTest, BadCommandLinesExitWithCodeTwoAndAHint) {
    // Covers an unknown option, a stray word, a value out of range, a missing value, an unreadable
    // time, and a script and a folder that do not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "extra"},
        {"--frame-time", "0"},
        {"--scene"},
        {"--clock", "noon"},
        Args({"--script", (dir / "no-such-script").string()}),
        {"--resources", (dir / "no-such-folder").string()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const PlayerProcess run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.StderrLines(),
                    ElementsAre(StartsWith("callsim: error: "), StartsWith("Usage: callsim")));
        // The mistake is found before any scene output or command reply is printed.
        EXPECT_THAT(run.out, IsEmpty());
    }
}

TEST_F(PlayerTest, ASceneThatIsNotThereOrDoesNotLoadExitsWithCodeOne) {
    // The text breaks off inside the array, so the file exists but cannot be parsed. It still
    // appears in the list of scenes, which is why "Broken" is expected there.
    Write("res/Scenes/Broken.scene.json", "{\"roots\": [");
    // "Nope" comes twice to check two pieces of the same message, since the path between them
    // depends on the temporary folder.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Nope", "callsim: error: no scene 'Nope': there is no "},
        {"Nope", ".scene.json; the scenes are Broken, Test"},
        {"../Scenes/Test", "callsim: error: no scene '../Scenes/Test': a scene name is a path inside "},
        {"Broken", "callsim: error: scene 'Broken' could not be loaded from "},
    };
    for (const auto& [scene, message] : cases) {
        SCOPED_TRACE(scene);
        const PlayerProcess run(Args({"--scene", scene}), "dump\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.StderrLines(), ElementsAre(HasSubstr(message)));
        // No command runs; only the runtime's own reason may be printed.
        EXPECT_THAT(run.out, Not(HasSubstr("> ")));
    }
    // The runtime's reason goes to standard output as a log line, while the player's own message
    // goes to standard error.
    EXPECT_THAT(PlayerProcess(Args({"--scene", "Broken"})).out,
                StartsWith("[error] could not load resource"));
}

TEST_F(PlayerTest, DefaultsAreTheResourcesBesideTheBinaryAndTheUserDataFolder) {
    // A relative XDG_DATA_HOME is ignored and the store goes under HOME instead. Both cases point
    // into the test's folder, which keeps the run out of the real user's data.
    const struct {
        std::vector<std::string> environment;
        fs::path store;
    } cases[] = {
        {{"XDG_DATA_HOME=" + (dir / "xdg").string()}, dir / "xdg" / "callsim" / "preferences.sqlite3"},
        {{"XDG_DATA_HOME=relative", "HOME=" + (dir / "home").string()},
         dir / "home" / ".local" / "share" / "callsim" / "preferences.sqlite3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.front());
        // Args is not used here, because its options would replace the very defaults under test.
        // Without "--scene" the player opens Main.
        const PlayerProcess run({"--headless"}, "dump\n", c.environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.StdoutLines(), Contains(StartsWith("> scene Main, ")));
        // Checked after the player has exited: it has to create the missing parent folders itself.
        EXPECT_TRUE(fs::is_regular_file(c.store));
    }
}

}  // namespace
