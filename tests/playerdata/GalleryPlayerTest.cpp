// End to end: the built player loads the Gallery scene headless and runs a driver script against it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct PlayerRun {
    // One run of the player on the Gallery with `script`, the wall clock starting at `clock` and moving with
    // the frames, its data in `dir`/data (so a second run on `dir` is a relaunch).
    PlayerRun(const fs::path& dir, const std::string& clock, const std::string& script) {
        const char* build = std::getenv("CALLSIM_BUILD_DIR");
        if (!build || !*build)
            throw std::runtime_error("CALLSIM_BUILD_DIR is not set; run the tests through ctest");
        std::ofstream(dir / "script.txt") << script;
        // Begun with a std::string: g++ 12, optimising, takes `"'" + std::string&&` for an overlapping copy
        // (-Wrestrict), which it is not.
        std::string command = "'";
        command += (fs::path(build) / "callsim").string() + "' --headless --scene Gallery --seed 1 --clock " +
                   clock + " --data-dir '" + (dir / "data").string() + "' --script '" +
                   (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2> '" +
                   (dir / "err.txt").string() + "'";
        status = std::system(command.c_str());
        out = Lines(dir / "out.txt");
        err = Lines(dir / "err.txt");
    }

    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

TEST(GalleryPlayerTest, ThePlayerLoadsTheGalleryAndShowsDemoView2AndTheDiamonds) {
    const fs::path dir = TestWorld::NewTempDir("gallery-player");
    const PlayerRun run(dir, "2026-01-01T00:00:00Z", "frames 3\ndump\nquit\n");
    fs::remove_all(dir);

    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty()) << run.err.front();
    EXPECT_THAT(run.out, Contains(StartsWith("> scene Gallery")));
    EXPECT_THAT(run.out, Contains(HasSubstr("DemoView2 [active")));
    EXPECT_THAT(run.out,
                Contains(AllOf(HasSubstr("DiamondLabel [active"), HasSubstr("GalleryDiamondLabel"))));
    EXPECT_THAT(run.out, Contains(HasSubstr("Entry [active] GalleryInitView")));
    EXPECT_THAT(run.out, Not(Contains(StartsWith("[error]"))));
    EXPECT_THAT(run.out, Not(Contains(StartsWith("[warning]"))));
}

// The text that a dump shows for the first text label named `name` at or after line `from`.
std::string TextOf(const std::vector<std::string>& out, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < out.size(); ++i) {
        const std::size_t open = out[i].find("(text \"");
        if (!out[i].starts_with("> ") || out[i].find(" " + name + " [") == std::string::npos ||
            open == std::string::npos)
            continue;
        const std::size_t start = open + 7;
        return out[i].substr(start, out[i].find('"', start) - start);
    }
    return "<no " + name + ">";
}

// The seconds that a countdown text "h:m:s" stands for.
int SecondsOf(const std::string& text) {
    const std::size_t a = text.find(':'), b = text.rfind(':');
    return std::stoi(text.substr(0, a)) * 3600 + std::stoi(text.substr(a + 1, b - a - 1)) * 60 +
           std::stoi(text.substr(b + 1));
}

// The first line at or after `from` that starts with `prefix`; out.size() when none.
std::size_t LineStarting(const std::vector<std::string>& out, const std::string& prefix,
                         std::size_t from = 0) {
    for (std::size_t i = from; i < out.size(); ++i) {
        if (out[i].starts_with(prefix))
            return i;
    }
    return out.size();
}

TEST(GalleryPlayerTest, ATappedSpinPaysTheDiamondsAndARelaunchResumesTheCountdown) {
    const fs::path dir = TestWorld::NewTempDir("gallery-spin");
    // Opens the wheel and spins it (it turns for about 3 s), then looks twice, a second apart.
    const PlayerRun spin(dir, "2026-01-01T00:00:00Z",
                         "frames 2\ntap DemoView2/Next\ntap DemoView1/Next\nframes 1\n"
                         "tap buttonFreeSpin\nseconds 4\ndump\nseconds 1\ndump\nquit\n");
    ASSERT_EQ(spin.status, 0);
    EXPECT_THAT(spin.out, Not(Contains(StartsWith("> error:"))));
    EXPECT_THAT(spin.out, Not(Contains(StartsWith("[error]"))));
    const std::size_t first = LineStarting(spin.out, "> scene Gallery");
    const std::size_t second = LineStarting(spin.out, "> scene Gallery", first + 1);
    ASSERT_LT(second, spin.out.size());

    // The segment that WinText names paid its amount onto the 10 diamonds of a fresh install.
    const std::map<std::string, int> amounts = {{"Gem", 5},    {"Coin", 10}, {"Heart", 2}, {"Star", 20},
                                                {"Chest", 50}, {"Ring", 15}, {"Bolt", 3},  {"Clover", 25}};
    const std::string won = TextOf(spin.out, "WinText", first);
    ASSERT_TRUE(amounts.contains(won)) << won;
    const std::string diamonds = std::to_string(10 + amounts.at(won));
    EXPECT_EQ(TextOf(spin.out, "DiamondLabel", first), diamonds);
    // The cool-down label counts down once a second.
    const int left = SecondsOf(TextOf(spin.out, "freeSpinText", first));
    EXPECT_GT(left, 295);
    EXPECT_EQ(SecondsOf(TextOf(spin.out, "freeSpinText", second)), left - 1);

    // 100 s after the first start by the wall clock, on the same data folder: the countdown goes on from the
    // stored time of the landing, which came about 3 s into the first run (its clock moves with the frames).
    const PlayerRun relaunch(dir, "2026-01-01T00:01:40Z",
                             "frames 2\ntap DemoView2/Next\ntap DemoView1/Next\nframes 1\ndump\nquit\n");
    fs::remove_all(dir);
    ASSERT_EQ(relaunch.status, 0);
    EXPECT_NEAR(SecondsOf(TextOf(relaunch.out, "freeSpinText")), left - 100 + 3, 2);
    EXPECT_EQ(TextOf(relaunch.out, "DiamondLabel"), diamonds);
}

}  // namespace
