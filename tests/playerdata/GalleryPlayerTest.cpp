// End to end: the built player loads the Gallery scene headless and runs a driver script against it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

TEST(GalleryPlayerTest, ThePlayerLoadsTheGalleryAndShowsDemoView2AndTheDiamonds) {
    const char* build = std::getenv("CALLSIM_BUILD_DIR");
    ASSERT_TRUE(build && *build) << "CALLSIM_BUILD_DIR is not set; run the tests through ctest";
    const fs::path dir = TestWorld::NewTempDir("gallery-player");
    std::ofstream(dir / "script.txt") << "frames 3\ndump\nquit\n";
    const std::string command =
        "'" + (fs::path(build) / "callsim").string() +
        "' --headless --scene Gallery --seed 1 --clock 2026-01-01T00:00:00Z --data-dir '" +
        (dir / "data").string() + "' --script '" + (dir / "script.txt").string() + "' > '" +
        (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    const auto out = Lines(dir / "out.txt");
    const auto err = Lines(dir / "err.txt");
    fs::remove_all(dir);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(err.empty()) << err.front();
    EXPECT_THAT(out, Contains(StartsWith("> scene Gallery")));
    EXPECT_THAT(out, Contains(HasSubstr("DemoView2 [active]")));
    EXPECT_THAT(out, Contains(AllOf(HasSubstr("DiamondLabel [active]"), HasSubstr("GalleryDiamondLabel"))));
    EXPECT_THAT(out, Contains(HasSubstr("Entry [active] GalleryInitView")));
    EXPECT_THAT(out, Not(Contains(StartsWith("[error]"))));
    EXPECT_THAT(out, Not(Contains(StartsWith("[warning]"))));
}

}  // namespace
