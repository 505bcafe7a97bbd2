/*
 * Tests the lookup that turns a label's key into text for the device's language, both through
 * static calls and through the component that rewrites a label when it is added. A typical test
 * writes JSON files into a temporary folder, builds a world on that folder, sets the device
 * language and only then makes the first lookup, because that lookup picks and loads the file.
 * What was loaded stays with the world, so table-driven cases build a new world for each row.
 * Results are read from the returned text and from the world's recorded info and error lines,
 * whose counts show how often something was looked up or read. The last test runs against the
 * app's own packaged files instead.
 */
#include "util/VyrLocalizationSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Limits.h"
#include "engine/ui/TextLabel.h"
#include "support/PackagedLanguage.h"
#include "support/TestWorld.h"
#include "util/RegisterUtilTypes.h"
#include "util/VyrTextLocalization.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A world whose packaged resources are a temporary folder of language files.
class LanguageFolder {
  public:
    // The member dir gets its value before this body runs, although it is declared last, so the
    // path is ready here. The language subfolder must exist before Write, since opening an output
    // file does not create folders.
    LanguageFolder() { std::filesystem::create_directories(dir / "language"); }
    // Deletes the whole tree, so a folder has to outlive the world that reads it. The tests
    // declare the folder first, and locals are destroyed in reverse order, so the world goes
    // first.
    ~LanguageFolder() { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next line of a test runs. Writing a name again replaces the old contents, which the size
    // test uses to trim its file.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / "language" / (name + ".json")) << text;
    }
    TestWorldOptions Options() const {
        TestWorldOptions options;
        options.resourcesDir = dir;
        return options;
    }

    std::filesystem::path dir = TestWorld::NewTempDir("language");
};

// Shared by several tests. It holds just two keys, so a lookup of anything else shows what happens
// to a key without a translation.
constexpr const char* kSpanish = R"({"items": [{"key": "Start", "translated": "Comenzar"},
                                              {"key": "Back", "translated": "Atrás"}]})";

TEST(VyrLocalizationSystemTest, LanguageFollowsTheDeviceLanguage) {
    TestWorld world;
    // Left is what the device reports, right is the name used for the language file. Three Chinese
    // values fold into one, "Vietnamese" becomes "Vietnam", and a language outside the list, such
    // as "French" or the empty string, falls back to "English".
    const std::pair<const char*, const char*> cases[] = {
        {"Japanese", "Japanese"},
        {"Korean", "Korean"},
        {"Chinese", "Chinese"},
        {"ChineseSimplified", "Chinese"},
        {"ChineseTraditional", "Chinese"},
        {"Spanish", "Spanish"},
        {"Portuguese", "Portuguese"},
        {"Vietnamese", "Vietnam"},
        {"English", "English"},
        {"French", "English"},
        {"Unknown", "English"},
        {"", "English"},
    };
    // One world serves all rows, which works only because Language() follows the device at each
    // call. The loaded translations do not: they stay after the device changes, as the next test
    // shows.
    for (const auto& [system, name] : cases) {
        world.rt.GetDevice().systemLanguage = system;
        EXPECT_EQ(VyrLocalizationSystem::Language(), name) << system;
    }
}

TEST(VyrLocalizationSystemTest, LooksUpKeysInTheFileLoadedOnceAndLogsEveryLookup) {
    LanguageFolder folder;
    folder.Write("Spanish", kSpanish);
    folder.Write("English", R"({"items": [{"key": "Start", "translated": "Begin"}]})");
    TestWorld world(folder.Options());
    world.rt.GetDevice().systemLanguage = "Spanish";

    // A key without an entry comes back unchanged, including the empty one. Matching is
    // case-sensitive: "Start" gives "Comenzar" while "start" stays "start".
    const std::pair<const char*, const char*> lookups[] = {
        {"Start", "Comenzar"}, {"Back", "Atrás"}, {"title", "title"}, {"start", "start"}, {"", ""}};
    for (const auto& [key, text] : lookups)
        EXPECT_EQ(VyrLocalizationSystem::GetText(key), text) << key;
    // Each lookup leaves one info line, an underscore followed by the key, in call order and
    // whether or not a translation was found. The empty key therefore logs a lone "_".
    EXPECT_EQ(world.Infos(), (std::vector<std::string>{"_Start", "_Back", "_title", "_start", "_"}));

    // Loaded once, the language stays.
    world.rt.GetDevice().systemLanguage = "English";
    // The English file holds "Begin" for this key, so getting "Comenzar" proves that the Spanish
    // table is still in use and not that the English file was missing.
    EXPECT_EQ(VyrLocalizationSystem::GetText("Start"), "Comenzar");
    EXPECT_TRUE(world.Errors().empty());
}

// The device starts in Japanese with `japanese` as that file (none: no file); the first lookup of "Start"
// behaves as `fails`; then the device turns Spanish, whose file translates "Start": a second lookup
// translates only if the first left nothing loaded.
TEST(VyrLocalizationSystemTest, FilesThatCannotBeUsedLeaveKeysUnchanged) {
    // No means that the lookup returns normally with the key itself; the other two name the
    // exception type that must leave GetText.
    enum class Fails { No, Format, DuplicateKey };
    const struct {
        const char* name;
        // An absent value writes no file at all, while an empty string writes a file of zero
        // bytes. Both are covered as separate rows.
        std::optional<std::string> japanese;
        Fails fails;
        // True where the first lookup leaves nothing loaded, so the Spanish file is read next. An
        // object without usable items still counts as loaded, as an empty table, and blocks that.
        // A duplicate key blocks it too, although it throws, because the table filled so far is
        // kept.
        bool triesAgain;
    } cases[] = {
        {"no file", std::nullopt, Fails::No, true},
        {"empty items", R"({"items": []})", Fails::No, false},
        {"no items member", R"({"entries": [{"key": "Start", "translated": "x"}]})", Fails::No, false},
        {"items not a list", R"({"items": 3})", Fails::No, false},
        {"JSON null", "null", Fails::No, true},
        {"empty text", "", Fails::No, true},
        {"invalid JSON", R"({"items": [)", Fails::Format, true},
        {"not an object", R"([{"key": "Start"}])", Fails::Format, true},
        {"duplicate key", R"({"items": [{"key": "a", "translated": "1"}, {"key": "a", "translated": "2"}]})",
         Fails::DuplicateKey, false},
    };
    for (const auto& c : cases) {
        LanguageFolder folder;
        if (c.japanese)
            folder.Write("Japanese", *c.japanese);
        folder.Write("Spanish", kSpanish);
        TestWorld world(folder.Options());
        world.rt.GetDevice().systemLanguage = "Japanese";

        switch (c.fails) {
            case Fails::No:
                EXPECT_EQ(VyrLocalizationSystem::GetText("Start"), "Start") << c.name;
                break;
            case Fails::Format:
                EXPECT_THROW(VyrLocalizationSystem::GetText("Start"), engine::FormatError) << c.name;
                break;
            case Fails::DuplicateKey:
                EXPECT_THROW(VyrLocalizationSystem::GetText("Start"), engine::DuplicateKeyError) << c.name;
                break;
        }
        world.rt.GetDevice().systemLanguage = "Spanish";
        // Where a table was kept, the key comes back as "Start" even though the Spanish file has a
        // translation, because that file is not opened.
        EXPECT_EQ(VyrLocalizationSystem::GetText("Start"), c.triesAgain ? "Comenzar" : "Start") << c.name;
        // Two lines are expected even in the rows where the first call throws, so a failed lookup
        // must be logged as well.
        EXPECT_EQ(world.Infos(), (std::vector<std::string>{"_Start", "_Start"})) << c.name;
        EXPECT_TRUE(world.Errors().empty()) << c.name;
    }
}

// With several language files packaged, the error names the one that could not be read.
TEST(VyrLocalizationSystemTest, AFileThatCannotBeReadIsNamedInTheError) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte and the text after it in the string; a plain literal would
    // end at the zero. The valid object takes 13 bytes, so the error is at byte 14. The unfinished
    // text has 11 bytes, so its error is at byte 12, one past the end. The number 1e999 is too
    // large for a double, which the JSON library reports as error 406 without a byte position.
    const std::pair<std::string, const char*> cases[] = {
        {"{\"items\": []}\0junk"s,
         "the language file 'language/Vietnam' is not valid JSON (syntax error at byte 14)"},
        {R"({"items": [)",
         "the language file 'language/Vietnam' is not valid JSON (syntax error at byte 12)"},
        {R"(["Start"])", "the language file 'language/Vietnam' is not a JSON object"},
        {R"({"items": [{"key": "Start", "n": 1e999}]})",
         "the language file 'language/Vietnam' is not valid JSON (JSON error 406)"},
    };
    for (const auto& [text, message] : cases) {
        LanguageFolder folder;
        folder.Write("Vietnam", text);
        TestWorld world(folder.Options());
        world.rt.GetDevice().systemLanguage = "Vietnamese";
        // Caught by hand because the whole message is compared, not just the type. The failure
        // after the call catches the case where nothing is thrown.
        try {
            VyrLocalizationSystem::GetText("Start");
            ADD_FAILURE() << "no error for " << text;
        } catch (const engine::FormatError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(VyrLocalizationSystemTest, ADuplicateKeyFailsTheLoadingLabelAndKeepsThePairsBeforeIt) {
    LanguageFolder folder;
    // The key "dup" appears twice with "b" between and "c" after, so the lookups below can tell
    // how far loading got and which of the two values was kept.
    folder.Write("Spanish", R"({"items": [
        {"key": "a", "translated": "A"}, {"key": "dup", "translated": "first"}, {"key": "b", "translated": "B"},
        {"key": "dup", "translated": "second"}, {"key": "c", "translated": "C"}]})");
    TestWorld world(folder.Options());
    world.rt.GetDevice().systemLanguage = "Spanish";

    auto& object = world.rt.CreateSceneObject("Title");
    auto& label = object.AddComponent<engine::TextLabel>();
    label.text = "b";
    object.AddComponent<VyrTextLocalization>();
    // The label keeps its key although "b" was stored before the duplicate was met: the exception
    // ends the lookup that started the load. Adding the component does not throw here; the failure
    // arrives as an error line instead.
    EXPECT_EQ(label.text, "b");
    ASSERT_EQ(world.Errors().size(), 1u);
    // Calling rfind with position 0 can match only at the start, so this checks that the line
    // begins with the exception's type.
    EXPECT_EQ(world.Errors()[0].rfind("DuplicateKeyError: ", 0), 0u) << world.Errors()[0];

    // Pairs before the second "dup" are translated and its first value wins. Loading stopped
    // there, so "c" was never stored and comes back as its key.
    const std::pair<const char*, const char*> after[] = {
        {"a", "A"}, {"dup", "first"}, {"b", "B"}, {"c", "c"}};
    for (const auto& [key, text] : after)
        EXPECT_EQ(VyrLocalizationSystem::GetText(key), text) << key;
    EXPECT_EQ(world.Errors().size(), 1u) << "the file is not read again";
}

// A new label reading "Start", localized as a screen's label is when it is created; its text after that.
std::string LocalizedStart(TestWorld& world) {
    // The text has to be set before the localizer is added, because adding it is what triggers the
    // translation. The returned string is a copy taken right after that.
    auto& object = world.rt.CreateSceneObject("Label");
    auto& text = object.AddComponent<engine::TextLabel>();
    text.text = "Start";
    object.AddComponent<VyrTextLocalization>();
    return text.text;
}

// A broken file costs one read for a whole screen of labels while it stays as it is: each read of it is one
// error, so the error lines count the reads. Once the file changes in any way a save can change it, the
// next label reads it again.
TEST(VyrLocalizationSystemTest, ABrokenFileIsReadOnceUntilItChanges) {
    // Both of one length, so that only the time of change or the file's identity tells them apart.
    const std::string fixed = R"({"items": [{"key": "Start", "translated": "Comenzar"}]})";
    // Swaps the closing brace for a space, which leaves the outer object open while the byte count
    // stays equal.
    const std::string broken = fixed.substr(0, fixed.size() - 1) + " ";
    // Large, and broken only at its end, so that each read is a whole parse.
    std::string large = R"({"items": [)";
    for (int i = 0; i < 40'000; ++i)
        large += R"({"key": "key )" + std::to_string(i) + R"(", "translated": "text"}, )";
    // Ends where a value should follow, so the parser has to pass all 40,000 entries before it can
    // fail.
    large += R"({"key": "Start", "translated": )";

    const fs::path file = "language/Spanish.json";
    const struct {
        const char* name;
        std::string before;
        std::function<void(const fs::path&)> change;
    } cases[] = {
        {"rewritten with another length", large,
         [&](const fs::path& path) { std::ofstream(path, std::ios::trunc) << fixed; }},
        {"rewritten in place with the same length", broken,
         [&](const fs::path& path) {
             // Opening for both reading and writing does not truncate, so the same file is
             // overwritten byte for byte. The time is then moved one second past the old one by
             // hand, so the change shows even if both writes fall within one tick of the file
             // system's clock.
             const auto changed = fs::last_write_time(path);
             std::ofstream(path, std::ios::in | std::ios::out) << fixed;
             fs::last_write_time(path, changed + std::chrono::seconds(1));
         }},
        {"replaced by renaming a file of the same length over it", broken,
         [&](const fs::path& path) {
             // The new file gets the old one's modification time before the rename, so length and
             // time both match and only the file's identity differs.
             const fs::path next = path.parent_path() / "Spanish.json.new";
             std::ofstream(next) << fixed;
             fs::last_write_time(next, fs::last_write_time(path));
             fs::rename(next, path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageFolder folder;
        folder.Write("Spanish", c.before);
        TestWorld world(folder.Options());
        RegisterUtilTypes(world.rt.Types());
        world.rt.GetDevice().systemLanguage = "Spanish";
        const auto label = [&world] { return LocalizedStart(world); };

        // The first label causes the failing read. The other 199 must keep their key without
        // adding an error line.
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(label(), "Start") << i;
        ASSERT_EQ(world.Errors().size(), 1u) << "one read for every label";
        EXPECT_THAT(world.Errors()[0], HasSubstr("the language file 'language/Spanish' is not valid JSON"));

        c.change(folder.dir / file);
        EXPECT_EQ(label(), "Comenzar");
        // Still the one line from before the change: the second read succeeded and added none.
        EXPECT_EQ(world.Errors().size(), 1u);
    }
}

// A file past its bound is refused from its size alone, even when it holds a good language file: a screen
// of labels makes one error line and keeps its keys, and the file trimmed back is read. One at the bound is
// read.
TEST(VyrLocalizationSystemTest, AFilePastItsBoundIsRefusedWithOneLine) {
    const std::string good = R"({"items": [{"key": "Start", "translated": "Comenzar"}]})";
    const std::uintmax_t bound = engine::limits::kLanguageFileBytes;
    const struct {
        // One row sits exactly on the bound and one a single byte above it, which pins down that
        // the bound itself is allowed.
        std::uintmax_t size;
        const char* start;
        std::vector<std::string> errors;
    } cases[] = {
        {bound, "Comenzar", {}},
        {bound + 1,
         "Start",
         {"FormatError: the language file 'language/Spanish' is " + std::to_string(bound + 1) +
          " bytes, more than the " + std::to_string(bound) + " a language file may hold"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        LanguageFolder folder;
        // Trailing spaces are valid after a JSON value, so the padded file has the same meaning at
        // either size and only its length can cause a refusal. The bound must be at least the
        // length of the good text, or the unsigned subtraction would wrap.
        folder.Write("Spanish", good + std::string(c.size - good.size(), ' '));
        ASSERT_EQ(fs::file_size(folder.dir / "language/Spanish.json"), c.size);
        TestWorld world(folder.Options());
        RegisterUtilTypes(world.rt.Types());
        world.rt.GetDevice().systemLanguage = "Spanish";
        const auto label = [&world] { return LocalizedStart(world); };

        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(label(), c.start) << i;
        EXPECT_EQ(world.Errors(), c.errors);

        // For the refused row this changes the size, so the next label reads the file and gets its
        // translation. For the row at the bound the table is already loaded and the text simply
        // stays the same.
        folder.Write("Spanish", good);
        EXPECT_EQ(label(), "Comenzar");
        EXPECT_EQ(world.Errors(), c.errors);
    }
}

TEST(VyrLocalizationSystemTest, TextLocalizationTranslatesItsLabelOnceWhenCreated) {
    LanguageFolder folder;
    folder.Write("Spanish", kSpanish);
    TestWorld world(folder.Options());
    // Done before Instantiate because the template names its component types by string.
    RegisterUtilTypes(world.rt.Types());
    world.rt.GetDevice().systemLanguage = "Spanish";

    // Built from a template that lists the localizer before the label it translates.
    const engine::Template tpl(nlohmann::json::parse(R"({"name": "Button", "components": [
        {"type": "VyrTextLocalization"}, {"type": "engine.TextLabel", "fields": {"text": "Back"}}]})"),
                               false);
    engine::SceneObject& button = world.rt.Instantiate(tpl);
    auto* label = button.GetComponent<engine::TextLabel>();
    ASSERT_NE(label, nullptr);
    // The localizer comes first in the template, so this holds only if it looks for its label
    // after the other components and their fields are in place.
    EXPECT_EQ(label->text, "Atrás");

    label->text = "Start";  // later changes stay as they are
    world.Frames(2);
    EXPECT_EQ(label->text, "Start");

    // An object without a label must cause neither an error nor a lookup. The info list below
    // shows the latter: it holds just the button's "_Back", which also proves that the later text
    // change was not looked up.
    auto& bare = world.rt.CreateSceneObject("NoLabel");
    bare.AddComponent<VyrTextLocalization>();
    world.Frames(1);
    EXPECT_TRUE(world.Errors().empty());
    EXPECT_EQ(world.Infos(), std::vector<std::string>{"_Back"});
}

// The app's packaged language files. The English file names every key (each translated as itself); these
// must be among them.
const std::vector<std::string> kAppKeys = {"Start",
                                           "Next",
                                           "Back",
                                           "Chat",
                                           "Audio Call",
                                           "Video Call",
                                           "Stop",
                                           "Cancel",
                                           "Accept",
                                           "Decline",
                                           "Reset",
                                           "Loading...",
                                           "Quirra",
                                           "Incoming call",
                                           "Missed call",
                                           "Quirra is typing…",
                                           "Hi Quirra! How are you?"};

TEST(VyrLocalizationSystemTest, PackagedFilesTranslateEveryAppKey) {
    // Keeps the English keys in file order as the reference for the other files.
    std::vector<std::string> english;
    for (const auto& [key, text] : PackagedPairs("English")) {
        english.push_back(key);
        EXPECT_EQ(text, key);
    }
    for (const std::string& key : kAppKeys)
        EXPECT_THAT(english, testing::Contains(key));
    const char* files[] = {"English", "Spanish", "Portuguese", "Vietnam"};
    for (const char* file : files) {
        std::vector<std::string> keys;
        std::set<std::string> unique;
        for (const auto& [key, text] : PackagedPairs(file)) {
            keys.push_back(key);
            unique.insert(key);
            EXPECT_FALSE(text.empty()) << file << ": " << key;
        }
        // Compares order as well as content, so a key that is missing, extra or moved in one
        // language fails here.
        EXPECT_EQ(keys, english) << file;
        // A key repeated in all files alike would pass the comparison above, but the set drops
        // repeats and comes out smaller.
        EXPECT_EQ(unique.size(), keys.size()) << file;
    }

    const std::pair<const char*, std::vector<std::string>> devices[] = {
        {"English", {"Start", "Loading...", "Quirra"}},
        {"Spanish", {"Comenzar", "Cargando...", "Quirra"}},
        {"Portuguese", {"Começar", "Carregando...", "Quirra"}},
        {"Vietnamese", {"Bắt đầu", "Đang tải...", "Quirra"}},
        {"French", {"Start", "Loading...", "Quirra"}},
        // No file for Japanese: the keys are the English texts.
        {"Japanese", {"Start", "Loading...", "Quirra"}},
    };
    for (const auto& [device, texts] : devices) {
        // Built without a folder of its own, so lookups go to the packaged files. A new world for
        // each device is needed, since the first language loaded would otherwise answer for the
        // rest.
        TestWorld world;
        world.rt.GetDevice().systemLanguage = device;
        std::vector<std::string> got;
        for (const char* key : {"Start", "Loading...", "Quirra"})
            got.push_back(VyrLocalizationSystem::GetText(key));
        EXPECT_EQ(got, texts) << device;
        EXPECT_TRUE(world.Errors().empty()) << device;
    }
}

}  // namespace
