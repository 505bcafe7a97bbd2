// End-to-end: the built player taps, drags and dumps a packaged scene from a script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/PlayerProcess.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(UiCommandsPlayerTest, ScriptTapsAButtonThatShowsAPanelWithASound) {
    const fs::path dir = TestWorld::NewTempDir("ui-player");
    // Creates res as well, which the copy below needs, since copy_file makes no folders.
    fs::create_directories(dir / "res" / "Scenes");
    fs::copy_file(TestWorld::SourceDir() / "tests" / "data" / "media" / "beep.wav", dir / "res" / "beep.wav");
    // The screen is 1080 x 1920 pixels, the canvas's reference size, so canvas units are pixels. Start's
    // click shows Panel, whose source plays the 0.5 s beep once it is active.
    std::ofstream(dir / "res" / "Scenes" / "Ui.scene.json") << R"({"roots": [
        {"name": "Canvas", "components": [{"type": "engine.Canvas"}], "children": [
            {"name": "Start", "components": [
                {"type": "engine.RectLayout", "fields": {"anchoredPosition": [0, -400], "sizeDelta": [300, 100]}},
                {"type": "engine.Image"},
                {"type": "engine.Button", "fields": {"onClick": {"calls": [
                    {"target": "Canvas/Panel", "operation": "Activate"}]}}}]},
            {"name": "Panel", "active": false, "children": [
                {"name": "Title", "components": [{"type": "engine.TextLabel", "fields": {"text": "Hello"}}]},
                {"name": "Speaker", "components": [{"type": "engine.AudioSource", "fields": {"clip": "beep"}}]}]}]},
        {"name": "EventSystem", "components": [{"type": "engine.EventSystem"}]}]})";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the player opens it.
    std::ofstream(dir / "script.txt") << "tap Title\n"
                                         "tap Start\n"
                                         "dump\n"
                                         "drag Canvas/Start 0 200\n"
                                         "seconds 0.5\n"
                                         "dump\n";
    // The scene is named without its folder or ending: "Ui" stands for Scenes/Ui.scene.json under
    // the resources.
    const PlayerProcess run({"--headless", "--resources", (dir / "res").string(), "--scene", "Ui",
                             "--data-dir", (dir / "data").string(), "--script",
                             (dir / "script.txt").string()});
    // The player has already finished and its output is held in run, so the folder can go before
    // the checks, and a failed check leaves nothing behind.
    fs::remove_all(dir);

    // A refused command does not end the script or change the exit code: the first tap fails and
    // the player still exits with 0. Its error line goes to standard output, which is why standard
    // error has to stay empty.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    // Start's centre is 400 below the screen's centre, so y = 960 - 400 = 560, counted upwards
    // from the bottom. The drag moves far enough, but neither Start nor its parents hold anything
    // that scrolls, so no drag begins. The release at y 760 is above Start's top edge at 610, so
    // it is no click either. Up to there no frame has run; the 0.5 s then make 30 frames, in which
    // the ads manager logs its messages and the 0.5 s beep ends, turning "playing" into "stopped".
    EXPECT_THAT(
        run.StdoutLines(),
        ElementsAre(
            "> error: tap: no active object matches 'Title'; Canvas/Panel/Title is there but inactive "
            "(usage: tap PATH)",
            "> tapped Canvas/Start at (540, 560)", "> scene Ui, 7 objects",
            "> [AdsManager] [active, kept] TSDK.Ads.AdsManager",
            "> Canvas [active] engine.Canvas, engine.RectLayout",
            ">   Start [active, visible, takes hits] engine.RectLayout, engine.Image (sprite none), "
            "engine.Button",
            ">   Panel [active]",
            ">     Title [active, visible, no hits] engine.TextLabel (text \"Hello\"), engine.RectLayout",
            ">     Speaker [active] engine.AudioSource (clip beep, playing)",
            "> EventSystem [active] engine.EventSystem",
            "> dragged Canvas/Start by (0, 200) from (540, 560), no drag began",
            // The ads manager's first frame: this test folder packages no ad settings.
            "[warning] no configuration text 'Settings/ad_keys' is packaged; the built-in ad keys are empty",
            "[error] MissingResourceError: no configuration text 'ironsource_conf' is packaged",
            "> ran 30 frames: frame 30, time 0.5 s", "> scene Ui, 7 objects",
            "> [AdsManager] [active, kept] TSDK.Ads.AdsManager",
            "> Canvas [active] engine.Canvas, engine.RectLayout",
            ">   Start [active, visible, takes hits] engine.RectLayout, engine.Image (sprite none), "
            "engine.Button",
            ">   Panel [active]",
            ">     Title [active, visible, no hits] engine.TextLabel (text \"Hello\"), engine.RectLayout",
            ">     Speaker [active] engine.AudioSource (clip beep, stopped)",
            "> EventSystem [active] engine.EventSystem"));

    // A second run without a scene or script: the usage text has to list the commands with their
    // arguments.
    const PlayerProcess help({"--help"});
    EXPECT_THAT(help.out, HasSubstr("tap PATH"));
    EXPECT_THAT(help.out, HasSubstr("drag PATH DX DY"));
}

}  // namespace
