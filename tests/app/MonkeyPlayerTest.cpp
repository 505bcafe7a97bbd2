// The short soak: the built player runs the packaged app under the monkey (CALLSIM_SOAK_FRAMES frames,
// 60000 unless set; scripts/soak.sh runs the long form) and must come through with every screen reached,
// no warning or error line outside the allow-list and, once every screen has been built, no more live
// objects or components than before outside the chat's list rows (which hold only the messages in sight).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/PlayerProcess.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

std::string Frames() {
    const char* frames = std::getenv("CALLSIM_SOAK_FRAMES");
    return frames && *frames ? frames : "60000";
}

std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines) {
        if (line.starts_with(start))
            return line;
    }
    return "";
}

TEST(MonkeyPlayer, TheAppComesThroughTheMonkeyWithAllowedLinesOnlyAndFlatObjectCounts) {
    const fs::path dir = TestWorld::NewTempDir("monkey");
    const PlayerProcess run({"--headless", "--seed", "7", "--clock", "2026-01-01T09:00:00Z", "--data-dir",
                             (dir / "data").string()},
                            "monkey " + Frames() + " 1\n");
    fs::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.StderrLines(), IsEmpty());
    const std::vector<std::string> lines = run.StdoutLines();
    for (const std::string& line : lines) {
        EXPECT_THAT(line, Not(StartsWith("> error"))) << line;
        EXPECT_THAT(line, Not(StartsWith("[error]"))) << line;
    }
    EXPECT_THAT(lines, Contains("> unexpected lines: 0"));
    EXPECT_THAT(lines, Contains(StartsWith("> monkey: " + Frames() + " frames, seed 1")));

    const std::string screens = LineStarting(lines, "> screens: ");
    for (const char* screen : {"JOVLoadView", "JOVHomeView", "JVONextView", "JOVMenuView", "JOVCallAudioView",
                               "JVOCallVideoView", "JVOChatView"})
        EXPECT_THAT(screens, HasSubstr(std::string(" ") + screen + " ")) << screen;

    const std::string growth = LineStarting(lines, "> growth from frame ");
    ASSERT_FALSE(growth.empty()) << "no checkpoint came after the last new screen";
    // Every screen was built within the first half, so the second half at least is measured.
    const std::string from = "> growth from frame ";
    EXPECT_LE(std::stoll(growth.substr(from.size())) * 2, std::stoll(Frames())) << growth;
    for (const char* flat :
         {"objects outside list rows +0,", "components outside list rows +0,", "pooled +0,", "pool ids +0,"})
        EXPECT_THAT(growth, HasSubstr(flat));
    // The heap's growth is set against the history's (where the allocator tells; the sanitizers' does not).
    EXPECT_THAT(lines, Contains(AnyOf(StartsWith("> heap growth explained: history +"),
                                      "> heap growth: not known, the allocator in use does not tell")));
}

}  // namespace
