// End-to-end: the built player runs the app on a copy of the packaged resources with one piece of editor data
// missing or broken, walks the screens, and shows that the broken piece fails with its error line, that the
// run goes on to its end, and that every screen that does not need the broken piece can still be reached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayerProcess.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// How a tap ended: on its control, on no active object of that path, or under another control on top.
enum class Reach { Tapped, Missing, Covered };

void PrintTo(Reach reach, std::ostream* os) {
    *os << (reach == Reach::Tapped ? "tapped" : reach == Reach::Missing ? "missing" : "covered");
}

struct Tap {
    std::string path;
    Reach reach = Reach::Tapped;
    double seconds = 0;  // to let pass after the tap, beyond the two frames every tap gets
};

// Every screen and back again: both calls, the chat with one question and its answer, then home.
const std::vector<Tap> kWalk = {
    {"JOVHomeView/startBtn"},
    {"JVONextView/nextBtn"},
    {"JVONextView/nextBtn"},
    {"JOVMenuView/callAudioBtn"},
    {"JOVCallAudioView/Incoming/cancleCallBtn"},
    {"JOVMenuView/callVideoBtn"},
    {"JVOCallVideoView/Incoming/startCallBtn"},
    {"JVOCallVideoView/InCall/stopCallBtn"},
    {"JOVMenuView/chatBtn"},
    {"JVOChatView/Questions/2", Reach::Tapped, 1.1},
    {"JVOChatView/TopBar/backBtn"},
    {"JOVMenuView/backBtn"},
    {"JVONextView/backBtn"},
    {"JVONextView/backBtn"},
    {"JOVHomeView/startBtn"},
};

// The walk with the chat's own taps missing: the menu stays when the chat cannot be shown.
std::vector<Tap> WithoutChat() {
    std::vector<Tap> walk = kWalk;
    for (Tap& tap : walk) {
        if (tap.path.starts_with("JVOChatView/"))
            tap.reach = Reach::Missing;
    }
    return walk;
}

// The walk when no screen shows at all.
std::vector<Tap> NothingShown() {
    std::vector<Tap> walk = kWalk;
    for (Tap& tap : walk)
        tap.reach = Reach::Missing;
    return walk;
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void EditJson(const fs::path& file, const std::function<void(json&)>& edit) {
    std::ifstream in(file);
    json doc = json::parse(in);
    in.close();
    edit(doc);
    Write(file, doc.dump(1));
}

const char* const kRegistry = "Settings/ViewInfoSystem.data.json";

std::function<void(const fs::path&)> EditRow(const std::string& name,
                                             const std::function<void(json&)>& edit) {
    return [name, edit](const fs::path& res) {
        EditJson(res / kRegistry, [&](json& doc) {
            for (json& row : doc["fields"]["ViewInfos"]) {
                if (row["ViewName"] == name)
                    edit(row);
            }
        });
    };
}

std::function<void(const fs::path&)> DropRow(const std::string& name) {
    return [name](const fs::path& res) {
        EditJson(res / kRegistry, [&](json& doc) {
            json& rows = doc["fields"]["ViewInfos"];
            for (auto it = rows.begin(); it != rows.end(); ++it) {
                if ((*it)["ViewName"] == name) {
                    rows.erase(it);
                    return;
                }
            }
            FAIL() << "the registry has no row " << name;
        });
    };
}

std::function<void(const fs::path&)> Remove(const std::string& file) {
    return [file](const fs::path& res) { ASSERT_TRUE(fs::remove(res / file)) << file; };
}

std::function<void(const fs::path&)> Replace(const std::string& file, const std::string& text) {
    return [file, text](const fs::path& res) {
        ASSERT_TRUE(fs::exists(res / file)) << file;
        Write(res / file, text);
    };
}

struct Case {
    const char* what;
    std::function<void(const fs::path&)> breakIt;
    std::vector<Tap> walk;
    // Each error line the run must print exactly once (a part of it), and no other error line.
    std::vector<std::string> errors;
    // Advertisements fill (the default) or not. With the ad adapter unconfigured nothing loads, so the
    // screens move on at once either way.
    bool fill = false;
    std::string more = "";       // driver commands after the walk
    std::string seen = "";       // a part of a line the output must hold
    std::string neverSeen = "";  // a part of a line the output must not hold
    // Many labels look their texts up: the errors above are the same however many there are.
    bool manyLookups = false;
};

std::string Script(const Case& c) {
    std::ostringstream script;
    if (!c.fill)
        script << "ad fill off\n";
    script << "seconds 2.1\n";  // the loading bar
    for (const Tap& tap : c.walk) {
        script << "tap " << tap.path << "\nframes 2\n";
        if (tap.seconds > 0)
            script << "seconds " << tap.seconds << "\n";
    }
    script << c.more;
    return script.str();
}

PlayerProcess RunBroken(const Case& c) {
    const fs::path dir = TestWorld::NewTempDir("broken-data");
    const fs::path res = dir / "Resources";
    fs::copy(TestWorld::SourceDir() / "Resources", res, fs::copy_options::recursive);
    c.breakIt(res);
    Write(dir / "script.txt", Script(c));
    PlayerProcess run({"--headless", "--resources", res.string(), "--seed", "7", "--data-dir",
                       (dir / "data").string(), "--script", (dir / "script.txt").string()});
    fs::remove_all(dir);
    return run;
}

std::vector<Reach> Reached(const std::vector<std::string>& lines) {
    std::vector<Reach> reached;
    for (const std::string& line : lines) {
        if (line.starts_with("> tapped "))
            reached.push_back(Reach::Tapped);
        else if (line.starts_with("> error: tap: no active object matches"))
            reached.push_back(Reach::Missing);
        else if (line.starts_with("> error: tap: ") && line.find("was not reached") != std::string::npos)
            reached.push_back(Reach::Covered);
    }
    return reached;
}

TEST(BrokenDataPlayerTest, EachBrokenPieceFailsWithItsLineAndTheRestOfTheAppStillRuns) {
    const std::string chatRow = "NullReferenceError: the screen registry has no row 'JVOChatView'";
    const std::string noRegistry = "NullReferenceError: the entry object has no screen registry";
    const std::string language = "language/English.json";
    // The chat's template holds an audio call screen: it is pushed and shown before its type is found
    // wrong, and the menu, whose move was abandoned, stays below it. Its own controls lead back to a menu.
    std::vector<Tap> wrongType(kWalk.begin(), kWalk.begin() + 9);
    wrongType.push_back({"JOVCallAudioView/Incoming/startCallBtn"});
    wrongType.push_back({"JOVCallAudioView/InCall/stopCallBtn"});

    const std::vector<Case> cases = {
        {"nothing broken", [](const fs::path&) {}, kWalk, {}},
        // The screen registry and the templates.
        {"the chat has no registry row", DropRow("JVOChatView"), WithoutChat(), {chatRow}},
        {"the loading screen has no registry row",
         DropRow("JOVLoadView"),
         NothingShown(),
         {"NullReferenceError: the screen registry has no row 'JOVLoadView'"}},
        {"the registry lists a screen twice: the first lookup fails building the table",
         [](const fs::path& res) {
             EditJson(res / kRegistry, [](json& doc) {
                 json& rows = doc["fields"]["ViewInfos"];
                 rows.push_back(rows[0]);
             });
         },
         NothingShown(),
         {"DuplicateKeyError: the screen registry has two rows 'JOVLoadView'"}},
        {"the registry is missing", Remove(kRegistry), NothingShown(), {noRegistry}},
        {"the registry is not JSON",
         Replace(kRegistry, "{\"type\": "),
         NothingShown(),
         {"could not load resource 'Settings/ViewInfoSystem': FormatError: ", noRegistry}},
        {"the chat's template is missing",
         Remove("Views/JVOChatView.template.json"),
         WithoutChat(),
         {"NullReferenceError: there is no template at 'Views/JVOChatView' for the screen 'JVOChatView'"}},
        {"the chat's row names a sound",
         EditRow("JVOChatView", [](json& row) { row["Address"] = "Sounds/ring"; }),
         WithoutChat(),
         {"NullReferenceError: there is no template at 'Sounds/ring' for the screen 'JVOChatView'"}},
        {"the chat's template is not JSON",
         Replace("Views/JVOChatView.template.json", "{\"name\": \"JVOChatView\", "),
         WithoutChat(),
         {"could not load resource 'Views/JVOChatView': FormatError: ",
          "NullReferenceError: there is no template at 'Views/JVOChatView'"}},
        {"the chat's template holds another screen",
         [](const fs::path& res) {
             fs::copy_file(res / "Views/JOVCallAudioView.template.json",
                           res / "Views/JVOChatView.template.json", fs::copy_options::overwrite_existing);
         },
         wrongType,
         {"InvalidCastError: the screen 'JOVCallAudioView' is a JOVCallAudioView, not a JVOChatView"}},
        // The ad configuration: the adapter is never started, so no advertisement loads or shows.
        {.what = "ironsource_conf is missing",
         .breakIt = Remove("ironsource_conf.json"),
         .walk = kWalk,
         .errors = {"MissingResourceError: no configuration text 'ironsource_conf' is packaged"},
         .fill = true,
         .neverSeen = "SendAdShowCustomEvent"},
        {.what = "ironsource_conf is not JSON",
         .breakIt = Replace("ironsource_conf.json", "{\"UseBanner\": tru"),
         .walk = kWalk,
         .errors = {"FormatError: the configuration text 'ironsource_conf' is not valid JSON (syntax error "
                    "at byte "},
         .fill = true,
         .neverSeen = "SendAdShowCustomEvent"},
        {.what = "ironsource_conf is not an object",
         .breakIt = Replace("ironsource_conf.json", "[{\"UseBanner\": true}]"),
         .walk = kWalk,
         .errors = {"FormatError: the configuration text 'ironsource_conf' is not a JSON object"},
         .fill = true,
         .neverSeen = "SendAdShowCustomEvent"},
        {.what = "ironsource_conf has members of the wrong kinds: each counts as left out",
         .breakIt = Replace("ironsource_conf.json",
                            R"({"AndroidKey": 5, "UseBanner": "yes", "BannerPosition": "1"})"),
         .walk = kWalk,
         .errors = {},
         .more = "ad status\n",
         .seen = "> ad banner: none"},
        // The key settings are only defaults: "ironsource_conf" as shipped still starts the adapter.
        {.what = "the key settings are missing",
         .breakIt = Remove("Settings/ad_keys.json"),
         .walk = kWalk,
         .errors = {},
         .seen = "[warning] no configuration text 'Settings/ad_keys' is packaged; the built-in ad keys are "
                 "empty"},
        // The language file: labels keep their keys where it cannot be used.
        {"the language file is missing", Remove(language), kWalk, {}},
        {.what = "the language file is not JSON: the first lookup fails, and the unchanged file is not read "
                 "again for the labels after it",
         .breakIt = Replace(language, "{\"items\": [{\"key\": "),
         .walk = kWalk,
         .errors = {"FormatError: the language file 'language/English' is not valid JSON (syntax error at "
                    "byte 20)"},
         .manyLookups = true},
        // The walk ends on the first intro page, whose "Next" button shows the translation.
        {.what = "the language file has items of the wrong kinds and lacks keys",
         .breakIt = Replace(
             language, R"({"items": [{"key": 5, "translated": true}, {"key": "Next", "translated": "On"}]})"),
         .walk = kWalk,
         .errors = {},
         .more = "dump\n",
         .seen = "engine.TextLabel (text \"On\")"},
        // The loading screen's label loads the file; later labels use the pairs before the duplicate.
        {.what = "the language file has a key twice",
         .breakIt = Replace(
             language,
             R"({"items": [{"key": "Next", "translated": "On"}, {"key": "Next", "translated": "Go"}]})"),
         .walk = kWalk,
         .errors =
             {"DuplicateKeyError: the language file 'language/English' has the key 'Next' more than once"},
         .more = "dump\n",
         .seen = "engine.TextLabel (text \"On\")"},
        // Media: a missing clip is left empty.
        {"the chat's notification sound is missing",
         Remove("Sounds/notification.wav"),
         kWalk,
         {"AudioSource on 'JVOChatView': PlayOneShot was given no clip"}},
        {"the videos are missing",
         [](const fs::path& res) {
             for (const char* clip : {"quirra_take1", "quirra_take2", "quirra_take3"})
                 Remove(std::string("Videos/") + clip + ".mp4")(res);
         },
         kWalk,
         {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerProcess run = RunBroken(c);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.err, IsEmpty());
        const std::vector<std::string> lines = run.StdoutLines();

        std::vector<Reach> expected;
        for (const Tap& tap : c.walk)
            expected.push_back(tap.reach);
        EXPECT_THAT(Reached(lines), ElementsAreArray(expected));

        std::vector<std::string> errors;
        std::size_t lookups = 0;
        for (const std::string& line : lines) {
            if (line.starts_with("[error] "))
                errors.push_back(line.substr(8));
            if (line.starts_with("[info] _"))
                ++lookups;
        }
        if (c.manyLookups) {
            EXPECT_GT(lookups, 10u) << "the walk makes labels that look up their texts";
        }
        EXPECT_EQ(errors.size(), c.errors.size()) << ::testing::PrintToString(errors);
        for (const std::string& error : c.errors) {
            std::size_t found = 0;
            for (const std::string& line : errors)
                found += line.find(error) != std::string::npos ? 1 : 0;
            EXPECT_EQ(found, 1u) << error;
        }
        if (!c.seen.empty()) {
            EXPECT_THAT(lines, Contains(HasSubstr(c.seen)));
        }
        if (!c.neverSeen.empty()) {
            EXPECT_THAT(lines, Not(Contains(HasSubstr(c.neverSeen))));
        }
    }
}

}  // namespace
