// The caller set up in the settings rings on time: two launches of the built player on one data folder, the
// first setting a name and a photo (a file in the data folder) and a call in 10 s, then waiting on the menu;
// the second finding the settings as they were left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/PlayerProcess.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Advertisements off, so every move happens at once; from the loading screen to the menu.
const std::string kToMenu =
    "ad fill off\nseconds 2.4\ntap startBtn\nframes 2\ntap nextBtn\nframes 2\n"
    "tap nextBtn\nframes 2\n";

class ScheduledCallPlayerTest : public ::testing::Test {
  protected:
    ScheduledCallPlayerTest() : dir(TestWorld::NewTempDir("scheduled-call")) {
        fs::create_directories(dir / "data");
        fs::copy_file(TestWorld::SourceDir() / "tests/data/pictures/caller.jpg", dir / "data/caller.jpg");
    }
    ~ScheduledCallPlayerTest() override { fs::remove_all(dir); }
    PlayerProcess Run(const std::string& script) {
        return PlayerProcess({"--headless", "--seed", "3", "--data-dir", (dir / "data").string()}, script);
    }
    fs::path dir;
};

TEST_F(ScheduledCallPlayerTest, ACallSetForTenSecondsRingsOverTheMenuAsThatCallerAndTheSettingsSurvive) {
    const PlayerProcess first = Run(kToMenu +
                                    "tap settingsBtn\nframes 2\n"
                                    "tap JOVCallerSettingsView/Name\ntype \"Sam Reyes\"\n"
                                    "tap JOVCallerSettingsView/Photo\ntype caller.jpg\nkey enter\n"
                                    "tap delay10Btn\nframes 1\n"
                                    "tap JOVCallerSettingsView/backBtn\nframes 2\n"
                                    "seconds 9.5\n"
                                    "seconds 0.6\ndump\n"
                                    "tap startCallBtn\nseconds 1\ntap stopCallBtn\nframes 2\ndump\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.out, Not(HasSubstr("> error"))) << first.out;
    EXPECT_THAT(first.out, Not(HasSubstr("[warning]"))) << first.out;
    const std::string& out = first.out;
    const auto rang = out.find("[info] [Caller] incoming call from Sam Reyes");
    ASSERT_NE(rang, std::string::npos) << out;
    // Not before the ten seconds were up: the line comes after the wait of 9.5 s.
    EXPECT_GT(rang, out.find("> ran 570 frames"));
    const std::string ringing = out.substr(rang, out.find("> tap startCallBtn", rang) - rang);
    EXPECT_THAT(ringing, HasSubstr("JOVScheduledCallView [active]"));
    EXPECT_THAT(ringing, HasSubstr("JOVMenuView [inactive]"));
    EXPECT_THAT(ringing, HasSubstr("engine.TextLabel (text \"Sam Reyes\")"));
    EXPECT_THAT(ringing, HasSubstr("engine.Image (sprite \"caller photo\")"));
    EXPECT_THAT(ringing, HasSubstr("Ringer [active] engine.AudioSource (clip ring, playing)"));
    // Ending it goes as the audio call does: an interstitial is asked for, then the menu.
    const std::string after = out.substr(out.find("Incoming/startCallBtn", rang));
    EXPECT_THAT(after, HasSubstr("[Dummy] SendInterstitialAdCallEvent"));
    EXPECT_THAT(after, HasSubstr("JOVMenuView [active]"));

    const PlayerProcess second = Run(kToMenu + "tap settingsBtn\nframes 2\ndump\nprefs get CallerDelay\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_THAT(second.out, Not(HasSubstr("> error"))) << second.out;
    EXPECT_THAT(second.out, HasSubstr("engine.TextLabel (text \"Sam Reyes\")"));
    EXPECT_THAT(second.out, HasSubstr("engine.TextLabel (text \"caller.jpg\")"));
    EXPECT_THAT(
        second.out,
        HasSubstr(
            "Preview [active, visible, no hits] engine.RectLayout, engine.Image (sprite \"caller photo\")"));
    EXPECT_THAT(second.out, HasSubstr("> CallerDelay = 10"));
    EXPECT_THAT(second.out, Not(HasSubstr("[Caller] incoming call")));
}

TEST_F(ScheduledCallPlayerTest, AMissingPhotoRingsWithTheDefaultAvatarAndOneWarning) {
    const PlayerProcess run = Run(kToMenu +
                                  "prefs set CallerPhoto gone.png\n"
                                  "tap settingsBtn\nframes 2\ntap delay10Btn\nframes 1\n"
                                  "tap JOVCallerSettingsView/backBtn\nframes 2\nseconds 10.2\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::size_t warnings = 0;
    for (const std::string& line : run.StdoutLines())
        warnings += line.starts_with("[warning]") ? 1 : 0;
    EXPECT_EQ(warnings, 1u) << run.out;
    EXPECT_THAT(run.StdoutLines(),
                Contains(AllOf(HasSubstr("[warning] [Caller] the picture 'gone.png' is not there"),
                               HasSubstr("the default avatar is shown instead"))));
    EXPECT_THAT(run.out, HasSubstr("[Caller] incoming call from Quirra"));
    EXPECT_THAT(
        run.out,
        HasSubstr("Avatar [active, visible, no hits] engine.RectLayout, engine.Image (sprite Quirra)"));
}

}  // namespace
