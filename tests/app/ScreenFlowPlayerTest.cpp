// End-to-end: the built player runs the app's screen graph from a driver script, once with advertisements
// filling and once with none, and the ad test scene through a full interstitial and rewarded flow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/PlayerProcess.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Runs the packaged app with `script` as its driver commands.
PlayerProcess RunScript(const std::string& script, const std::string& scene = "Main") {
    const fs::path dir = TestWorld::NewTempDir("screen-flow");
    std::ofstream(dir / "script.txt") << script;
    PlayerProcess run({"--headless", "--scene", scene, "--seed", "7", "--data-dir", (dir / "data").string(),
                       "--script", (dir / "script.txt").string()});
    fs::remove_all(dir);
    return run;
}

// One tap of a walk: the control, and whether the move it makes waits for an advertisement.
struct Step {
    std::string control;
    bool gated;
    // Print the scene afterwards, for the backdrop's state.
    bool dump = false;
};

// Every edge of the screen graph but the chat's, from the home screen.
const std::vector<Step> kWalk = {
    {"startBtn", true},
    {"backBtn", false},
    {"startBtn", true},
    {"nextBtn", true},
    {"backBtn", false},
    {"nextBtn", true},
    {"nextBtn", true, true},
    {"backBtn", false},
    {"nextBtn", true},
    {"callAudioBtn", true, true},
    {"cancleCallBtn", true},
    {"callAudioBtn", true},
    {"startCallBtn", false},
    {"stopCallBtn", true, true},
    {"callVideoBtn", true, true},
    {"cancleCallBtn", true},
    {"callVideoBtn", true},
    {"startCallBtn", false, true},
    {"stopCallBtn", true, true},
};

// The screen whose control each tap of kWalk reaches.
const std::vector<std::string> kTapped = {
    "JOVHomeView/startBtn",
    "JVONextView/backBtn",
    "JOVHomeView/startBtn",
    "JVONextView/nextBtn",
    "JVONextView/backBtn",
    "JVONextView/nextBtn",
    "JVONextView/nextBtn",
    "JOVMenuView/backBtn",
    "JVONextView/nextBtn",
    "JOVMenuView/callAudioBtn",
    "JOVCallAudioView/Incoming/cancleCallBtn",
    "JOVMenuView/callAudioBtn",
    "JOVCallAudioView/Incoming/startCallBtn",
    "JOVCallAudioView/InCall/stopCallBtn",
    "JOVMenuView/callVideoBtn",
    "JVOCallVideoView/Incoming/cancleCallBtn",
    "JOVMenuView/callVideoBtn",
    "JVOCallVideoView/Incoming/startCallBtn",
    "JVOCallVideoView/InCall/stopCallBtn",
};

// The backdrop at each dump of kWalk: the menu, an audio call, the menu, a video call ringing, in a video
// call, the menu.
const std::vector<std::string> kBackdrop = {"playing", "stopped", "playing", "stopped", "playing", "playing"};

std::string WalkScript(bool fill) {
    // The loading bar takes 120 frames, 2 s.
    std::string script = fill ? "seconds 2.1\n" : "ad fill off\nseconds 2.1\n";
    for (const Step& step : kWalk) {
        // With ads filling, an advertisement is loaded again a second after the last one closed.
        if (fill && step.gated)
            script += "seconds 1.1\n";
        script += "tap " + step.control + "\n";
        if (fill && step.gated)
            script += "ad close\nframes 3\n";
        if (step.dump)
            script += "dump\n";
    }
    return script;
}

struct Digest {
    std::vector<std::string> tapped;
    std::vector<std::string> backdrop;
    std::vector<std::string> asked;
    std::vector<std::string> shown;
    std::vector<std::string> errors;
};

Digest Summarize(const PlayerProcess& run) {
    Digest d;
    const std::string content = "> tapped Canvas/Window/Content/";
    const std::regex video(
        R"(^> VideoBackdrop \[active\] engine\.VideoPlayer \((disabled, )?clip \w+, (\w+)\))");
    for (const std::string& line : run.StdoutLines()) {
        std::smatch m;
        if (line.starts_with(content)) {
            d.tapped.push_back(line.substr(content.size(), line.find(" at (") - content.size()));
        } else if (std::regex_search(line, m, video)) {
            d.backdrop.push_back(m[2].str());
            EXPECT_EQ(m[1].matched, m[2] == "stopped") << line;
        } else if (line.find("AdCallEvent") != std::string::npos) {
            d.asked.push_back(line.substr(line.find("Send")));
        } else if (line.find("SendAdShowCustomEvent") != std::string::npos) {
            d.shown.push_back(line.substr(line.find("AdType: ")));
        } else if (line.starts_with("[error]") || line.starts_with("> error")) {
            d.errors.push_back(line);
        }
    }
    return d;
}

TEST(ScreenFlowPlayerTest, WithoutAdvertisementsTheWholeGraphRunsAndAsksForEachKind) {
    const PlayerProcess run = RunScript(WalkScript(false));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    const Digest d = Summarize(run);
    EXPECT_THAT(d.errors, IsEmpty());
    EXPECT_THAT(d.tapped, ElementsAreArray(kTapped));
    EXPECT_THAT(d.backdrop, ElementsAreArray(kBackdrop));
    const std::string inter = "SendInterstitialAdCallEvent";
    const std::string reward = "SendRewardedAdCallEvent";
    // Nothing fills, so every rewarded request goes on as an interstitial one, and every move happens at
    // once.
    EXPECT_THAT(d.asked,
                ElementsAreArray({inter, inter, inter, inter, inter, inter, reward, inter, inter, reward,
                                  inter, inter, reward, inter, inter, reward, inter, inter}));
    EXPECT_THAT(d.shown, IsEmpty());
}

TEST(ScreenFlowPlayerTest, WithAdvertisementsEachMoveFollowsItsAdAndNamesItsPlacement) {
    const PlayerProcess run = RunScript(WalkScript(true));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Digest d = Summarize(run);
    EXPECT_THAT(d.errors, IsEmpty());
    EXPECT_THAT(d.tapped, ElementsAreArray(kTapped));
    EXPECT_THAT(d.backdrop, ElementsAreArray(kBackdrop));
    const auto inter = [](const std::string& where) {
        return "AdType: interstitial, Level: 0, Difficulty: hard, Where: " + where;
    };
    const std::string menu = "AdType: rewarded_video, Level: 0, Difficulty: hard, Where: menu";
    EXPECT_THAT(d.shown,
                ElementsAreArray({inter("home"), inter("home"), inter("next"), inter("next"), inter("next"),
                                  inter("next"), menu, inter("call_audio"), menu, inter("call_audio"), menu,
                                  inter("call_video"), menu, inter("call_video")}));
    EXPECT_THAT(run.StdoutLines(), Contains("[info] [IronSource] OnRewardedAdRewardedEvent"));
}

// The label's text at each dump.
std::vector<std::string> PanelTexts(const PlayerProcess& run) {
    std::vector<std::string> texts;
    const std::regex label(R"re(^>     text \[active.*engine\.TextLabel \(text "([^"]*)"\))re");
    for (const std::string& line : run.StdoutLines()) {
        std::smatch m;
        if (std::regex_search(line, m, label))
            texts.push_back(m[1].str());
    }
    return texts;
}

TEST(ScreenFlowPlayerTest, TheAdTestPanelLabelsAFullInterstitialAndRewardedFlow) {
    const PlayerProcess run = RunScript(
        "seconds 1.2\n"
        "tap HideBanner\nad status\ntap ShowBanner\nad status\ndump\n"
        "tap ShowInter\ndump\nad close\nframes 3\ndump\n"
        "tap ShowInter\ndump\n"  // the next interstitial is still loading
        "tap ShowReward\ndump\nad close\nframes 3\ndump\n"
        "ad watch-to-end off\nseconds 1.2\ntap ShowReward\nad close\nframes 3\ndump\n",
        "AdTest");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.StdoutLines();
    EXPECT_THAT(lines, Not(Contains(StartsWith("> error"))));
    EXPECT_THAT(lines, Not(Contains(StartsWith("[error]"))));
    EXPECT_THAT(PanelTexts(run),
                ElementsAreArray({"Show Banner", "Begin Inter", "Success Inter", "Failed Inter",
                                  "Begin Reward", "Success Reward", "Failed Reward"}));
    std::vector<std::string> banner;
    for (const std::string& line : lines) {
        if (line.starts_with("> ad banner: "))
            banner.push_back(line);
    }
    EXPECT_THAT(banner, ElementsAreArray({"> ad banner: loaded at the bottom, hidden",
                                          "> ad banner: loaded at the bottom, shown"}));
    EXPECT_THAT(lines, Contains(HasSubstr("SendAdShowCustomEvent - AdType: rewarded_video, Level: 10")));
}

}  // namespace
