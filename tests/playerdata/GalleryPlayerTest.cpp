// End to end: the built player loads the Gallery scene headless and runs a driver script against it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        const std::string command = "'" + (fs::path(build) / "callsim").string() +
                                    "' --headless --scene Gallery --seed 1 --clock " + clock +
                                    " --data-dir '" + (dir / "data").string() + "' --script '" +
                                    (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() +
                                    "' 2> '" + (dir / "err.txt").string() + "'";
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

}  // namespace
