// End-to-end: the built player runs the app's whole screen graph and the chat's questions and answers from a
// driver script, once with advertisements filling and once with none, and the ad test scene through a full
// interstitial and rewarded flow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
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

enum class Ad { None, Interstitial, Rewarded };

// What a dump shows of the backdrop and, while the chat is shown, of the chat.
struct Seen {
    std::string backdrop;  // "playing" or "stopped"
    // The conversation, oldest first: "Q2" is question 2 as the user's message, "A2" its answer.
    std::vector<std::string> said = {};
    // The clips played once on the chat's audio source since the previous dump.
    std::string sounds = "";
    // The question buttons that are hidden.
    std::vector<std::string> hidden = {};
    bool chat = false;

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* os) {
    *os << "{" << seen.backdrop;
    if (seen.chat) {
        *os << ", said " << ::testing::PrintToString(seen.said) << ", sounds [" << seen.sounds << "], hidden "
            << ::testing::PrintToString(seen.hidden);
    }
    *os << "}";
}

Seen Backdrop(std::string state) {
    return {.backdrop = std::move(state)};
}
Seen Chat(std::vector<std::string> said, std::string sounds, std::vector<std::string> hidden) {
    return {.backdrop = "stopped",
            .said = std::move(said),
            .sounds = std::move(sounds),
            .hidden = std::move(hidden),
            .chat = true};
}

// One step of a walk: a tap (its path below the window's content, so that a tap on any other screen fails),
// the advertisement it asks for and the placement that is logged, the seconds to let pass afterwards, and
// what the dump then shows (no dump when empty).
struct Step {
    std::string tap;  // empty: only the wait
    Ad ad = Ad::None;
    std::string where = "";
    double wait = 0;
    std::optional<Seen> seen = std::nullopt;
    // With ads filling, a gated tap first waits for the next advertisement to load, unless the steps before
    // already waited.
    bool adLoaded = false;
};

constexpr Ad kInter = Ad::Interstitial;
constexpr Ad kReward = Ad::Rewarded;

// Every edge of the screen graph, from the home screen, then the chat's questions and answers.
const std::vector<Step> kWalk = {
    {"JOVHomeView/startBtn", kInter, "home"},
    {"JVONextView/backBtn"},
    {"JOVHomeView/startBtn", kInter, "home"},
    {"JVONextView/nextBtn", kInter, "next"},
    {"JVONextView/backBtn"},
    {"JVONextView/nextBtn", kInter, "next"},
    {"JVONextView/nextBtn", kInter, "next", 0, Backdrop("playing")},
    {"JOVMenuView/backBtn"},
    {"JVONextView/nextBtn", kInter, "next"},
    {"JOVMenuView/callAudioBtn", kReward, "menu", 0, Backdrop("stopped")},
    {"JOVCallAudioView/Incoming/cancleCallBtn", kInter, "call_audio"},
    {"JOVMenuView/callAudioBtn", kReward, "menu"},
    {"JOVCallAudioView/Incoming/startCallBtn"},
    {"JOVCallAudioView/InCall/stopCallBtn", kInter, "call_audio", 0, Backdrop("playing")},
    {"JOVMenuView/callVideoBtn", kReward, "menu", 0, Backdrop("stopped")},
    {"JVOCallVideoView/Incoming/cancleCallBtn", kInter, "call_video"},
    {"JOVMenuView/callVideoBtn", kReward, "menu"},
    {"JVOCallVideoView/Incoming/startCallBtn", Ad::None, "", 0, Backdrop("playing")},
    {"JVOCallVideoView/InCall/stopCallBtn", kInter, "call_video", 0, Backdrop("playing")},
    // The chat: a question at once, its answer a second later with one notification.
    {"JOVMenuView/chatBtn", kReward, "menu", 0, Chat({}, "", {})},
    {"JVOChatView/Questions/2", Ad::None, "", 0.5, Chat({"Q2"}, "", {"2"})},
    {"", Ad::None, "", 0.6, Chat({"Q2", "A2"}, "notification", {"2"})},
    {"", Ad::None, "", 1, Chat({"Q2", "A2"}, "", {"2"})},
    // Two questions within a second: the answers follow in the order of the questions.
    {"JVOChatView/Questions/ResetBtn", Ad::None, "", 0, Chat({}, "", {})},
    {"JVOChatView/Questions/0", Ad::None, "", 0.5},
    {"JVOChatView/Questions/5", Ad::None, "", 0.6, Chat({"Q0", "Q5", "A0"}, "notification", {"0", "5"})},
    {"", Ad::None, "", 0.5, Chat({"Q0", "Q5", "A0", "A5"}, "notification", {"0", "5"})},
    // Reset with an answer pending: the answer starts the new conversation.
    {"JVOChatView/Questions/ResetBtn", Ad::None, "", 0, Chat({}, "", {})},
    {"JVOChatView/Questions/1", Ad::None, "", 0.5},
    {"JVOChatView/Questions/ResetBtn", Ad::None, "", 0.1, Chat({}, "", {})},
    {"", Ad::None, "", 0.5, Chat({"A1"}, "notification", {})},
    // Leaving with an answer pending drops it; coming back shows the chat as it was left.
    {"", Ad::None, "", 1.1},
    {"JVOChatView/Questions/4", Ad::None, "", 0, std::nullopt, true},
    {"JVOChatView/TopBar/backBtn", kInter, "chat", 2, Backdrop("playing"), true},
    {"JOVMenuView/chatBtn", kReward, "menu", 0, Chat({"A1", "Q4"}, "", {"4"})},
    // The chat's calls, each back to the menu.
    {"JVOChatView/TopBar/callAudioBtn", kReward, "chat", 0, Backdrop("stopped")},
    {"JOVCallAudioView/Incoming/cancleCallBtn", kInter, "call_audio", 0, Backdrop("playing")},
    {"JOVMenuView/chatBtn", kReward, "menu"},
    {"JVOChatView/TopBar/callVideoBtn", kReward, "chat", 0, Backdrop("stopped")},
    {"JVOCallVideoView/Incoming/cancleCallBtn", kInter, "call_video", 0, Backdrop("playing")},
    {"JOVMenuView/chatBtn", kReward, "menu", 0, Chat({"A1", "Q4"}, "", {"4"})},
    {"JVOChatView/TopBar/backBtn", kInter, "chat", 0, Backdrop("playing")},
};

std::string Seconds(double seconds) {
    std::ostringstream text;
    text << "seconds " << seconds << "\n";
    return text.str();
}

std::string WalkScript(bool fill) {
    // The loading bar takes 120 frames, 2 s.
    std::string script = fill ? "seconds 2.1\n" : "ad fill off\nseconds 2.1\n";
    for (const Step& step : kWalk) {
        const bool gated = fill && step.ad != Ad::None;
        // With ads filling, an advertisement is loaded again a second after the last one closed.
        if (gated && !step.adLoaded)
            script += "seconds 1.1\n";
        if (!step.tap.empty())
            script += "tap " + step.tap + "\n";
        if (gated)
            script += "ad close\nframes 3\n";
        if (step.wait > 0)
            script += Seconds(step.wait);
        if (step.seen) {
            // The message list lays out its rows in its own frame step.
            script += step.seen->chat && step.wait == 0 ? "frames 1\ndump\n" : "dump\n";
        }
    }
    return script;
}

// The chat's sentence pairs, from its template.
std::vector<std::pair<std::string, std::string>> ChatSentences() {
    std::ifstream in(TestWorld::SourceDir() / "Resources/Views/JVOChatView.template.json");
    const nlohmann::json tree = nlohmann::json::parse(in);
    for (const nlohmann::json& component : tree.at("components")) {
        if (component.at("type") != "JVOChatView")
            continue;
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const nlohmann::json& pair : component.at("fields").at("chatSentences"))
            pairs.emplace_back(pair.at("User"), pair.at("Bot"));
        return pairs;
    }
    ADD_FAILURE() << "the chat template has no chat screen";
    return {};
}

// The conversation codes of `seen` as the message rows show them: "<sender>: <text>".
std::vector<std::string> Messages(const std::vector<std::string>& codes) {
    static const auto sentences = ChatSentences();
    std::vector<std::string> messages;
    for (const std::string& code : codes) {
        const auto& pair = sentences.at(std::stoul(code.substr(1)));
        messages.push_back(code[0] == 'Q' ? "1: " + pair.first : "0: " + pair.second);
    }
    return messages;
}

struct Digest {
    std::vector<std::string> tapped;
    std::vector<Seen> seen;
    // The analytics back-end's lines but the loads' ("ApiCalled"), without their tag.
    std::vector<std::string> analytics;
    std::vector<std::string> errors;
};

// One object line of a dump: "> " and two blanks a level, the name, the brackets, the components.
struct DumpLine {
    std::size_t depth = 0;
    std::string name;
    std::string state;       // what the brackets hold
    std::string components;  // the rest of the line

    // The words in parentheses after `component`, "" when it has none.
    std::string WordsOf(const std::string& component) const {
        const std::size_t at = components.find(component + " (");
        if (at == std::string::npos)
            return "";
        const std::size_t from = at + component.size() + 2;
        return components.substr(from, components.find(')', from) - from);
    }
    // A text label's text (which may hold parentheses).
    std::string LabelText() const {
        const std::string open = "engine.TextLabel (text \"";
        const std::size_t at = components.find(open);
        if (at == std::string::npos)
            return "";
        const std::size_t from = at + open.size();
        return components.substr(from, components.find("\")", from) - from);
    }
};

// Parses an object line of a dump; false for any other line.
bool ReadDumpLine(const std::string& line, DumpLine& out) {
    if (!line.starts_with("> "))
        return false;
    const std::size_t nameAt = line.find_first_not_of(' ', 2);
    if (nameAt == std::string::npos)
        return false;
    const std::size_t open = line.find(" [", nameAt);
    const std::size_t close = line.find(']', nameAt);
    if (open == std::string::npos || close == std::string::npos || line.find(' ', nameAt) != open)
        return false;
    out.depth = (nameAt - 2) / 2;
    out.name = line.substr(nameAt, open - nameAt);
    out.state = line.substr(open + 2, close - open - 2);
    if (!out.state.starts_with("active") && !out.state.starts_with("inactive"))
        return false;
    out.components = close + 2 <= line.size() ? line.substr(close + 2) : "";
    return true;
}

// One dump, from the line after its header.
Seen ReadDump(const std::vector<std::string>& lines, std::size_t& at) {
    Seen seen;
    // The message rows by item position; the list view may keep them in any child order.
    std::map<int, std::string> rows;
    std::string sender;
    std::string text;
    for (DumpLine o; at < lines.size() && ReadDumpLine(lines[at], o); ++at) {
        if (o.depth == 0 && o.name == "VideoBackdrop") {
            const std::string words = o.WordsOf("engine.VideoPlayer");
            seen.backdrop = words.find(", playing") != std::string::npos ? "playing" : "stopped";
            // Every clip shows her with her voice as its sound track.
            if (seen.backdrop == "playing") {
                EXPECT_TRUE(words.ends_with(", sound muted") || words.ends_with(", sound on")) << lines[at];
            }
            EXPECT_EQ(words.starts_with("disabled, "), seen.backdrop == "stopped") << lines[at];
        } else if (o.depth == 3 && o.name == "JVOChatView" && o.state.starts_with("active,")) {
            seen.chat = true;
            const std::string words = o.WordsOf("engine.AudioSource");
            const std::string played = "played once [";
            if (const std::size_t p = words.find(played); p != std::string::npos)
                seen.sounds = words.substr(p + played.size(), words.find(']', p) - p - played.size());
        } else if (!seen.chat) {
            continue;
        } else if ((o.name == "ItemPrefab1" || o.name == "ItemPrefab2") && o.state == "active") {
            sender = o.name == "ItemPrefab1" ? "0" : "1";
        } else if (!sender.empty() && o.name == "Text") {
            // A row's message text comes before its position.
            text = o.LabelText();
        } else if (!sender.empty() && o.name == "Index") {
            rows[std::stoi(o.LabelText())] = sender + ": " + text;
            sender.clear();
        } else if (o.depth == 5 && o.state == "inactive" && !o.name.empty() &&
                   o.name.find_first_not_of("0123456789") == std::string::npos) {
            seen.hidden.push_back(o.name);
        }
    }
    for (const auto& [position, message] : rows)
        seen.said.push_back(message);
    return seen;
}

Digest Summarize(const PlayerProcess& run) {
    Digest d;
    const std::string content = "> tapped Canvas/Window/Content/";
    const std::string analytic = "[info] [Dummy] ";
    const auto lines = run.StdoutLines();
    for (std::size_t at = 0; at < lines.size();) {
        const std::string& line = lines[at++];
        if (line.starts_with(content)) {
            d.tapped.push_back(line.substr(content.size(), line.find(" at (") - content.size()));
        } else if (line.starts_with("> scene ")) {
            d.seen.push_back(ReadDump(lines, at));
        } else if (line.starts_with(analytic) && line.find("ApiCalled") == std::string::npos) {
            d.analytics.push_back(line.substr(analytic.size()));
        } else if (line.starts_with("[error]") || line.starts_with("> error")) {
            d.errors.push_back(line);
        }
    }
    return d;
}

std::vector<std::string> Taps() {
    std::vector<std::string> taps;
    for (const Step& step : kWalk) {
        if (!step.tap.empty())
            taps.push_back(step.tap);
    }
    return taps;
}

// The dumps, the conversation codes made into the rows' text.
std::vector<Seen> Dumps() {
    std::vector<Seen> dumps;
    for (const Step& step : kWalk) {
        if (step.seen) {
            Seen seen = *step.seen;
            seen.said = Messages(seen.said);
            dumps.push_back(seen);
        }
    }
    return dumps;
}

TEST(ScreenFlowPlayerTest, WithoutAdvertisementsTheWholeGraphRunsAndAsksForEachKind) {
    const PlayerProcess run = RunScript(WalkScript(false));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    const Digest d = Summarize(run);
    EXPECT_THAT(d.errors, IsEmpty());
    EXPECT_THAT(d.tapped, ElementsAreArray(Taps()));
    EXPECT_THAT(d.seen, ElementsAreArray(Dumps()));
    // Nothing fills, so nothing shows, every rewarded request goes on as an interstitial one, and every move
    // happens at once.
    std::vector<std::string> asked;
    for (const Step& step : kWalk) {
        if (step.ad == kReward)
            asked.push_back("SendRewardedAdCallEvent");
        if (step.ad != Ad::None)
            asked.push_back("SendInterstitialAdCallEvent");
    }
    EXPECT_THAT(d.analytics, ElementsAreArray(asked));
}

TEST(ScreenFlowPlayerTest, WithAdvertisementsEachMoveFollowsItsAdAndNamesItsPlacement) {
    const PlayerProcess run = RunScript(WalkScript(true));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Digest d = Summarize(run);
    EXPECT_THAT(d.errors, IsEmpty());
    EXPECT_THAT(d.tapped, ElementsAreArray(Taps()));
    EXPECT_THAT(d.seen, ElementsAreArray(Dumps()));
    // Each gated move: the request, the show with its placement, then the events of the advertisement
    // watched to its end.
    std::vector<std::string> expected;
    for (const Step& step : kWalk) {
        if (step.ad == Ad::None)
            continue;
        const bool rewarded = step.ad == kReward;
        const std::string kind = rewarded ? "Rewarded" : "Interstitial";
        const std::string type = rewarded ? "rewarded_video" : "interstitial";
        expected.push_back("Send" + kind + "AdCallEvent");
        expected.push_back("SendAdShowMinorCustomEvent - AdType: " + type + ",  Where: " + step.where);
        expected.push_back("SendAdShowCustomEvent - AdType: " + type +
                           ", Level: 0, Difficulty: hard, Where: " + step.where);
        expected.push_back("Send" + kind + "AdDisplayedEvent");
        expected.push_back("SendAdOpenCustomEvent - AdType: " + type);
        if (rewarded)
            expected.push_back("SendRewardedAdCompleteEvent");
        expected.push_back("SendAdCompleteCustomEvent - AdType: " + type);
    }
    EXPECT_THAT(d.analytics, ElementsAreArray(expected));
    EXPECT_THAT(run.StdoutLines(), Contains("[info] [IronSource] OnRewardedAdRewardedEvent"));
}

// The label's text at each dump.
std::vector<std::string> PanelTexts(const PlayerProcess& run) {
    std::vector<std::string> texts;
    for (const std::string& line : run.StdoutLines()) {
        DumpLine o;
        if (ReadDumpLine(line, o) && o.depth == 2 && o.name == "text" && o.state.starts_with("active"))
            texts.push_back(o.LabelText());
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
