// The Gallery's picker wheel in the real player, headless: during the cool-down the free spin pays nothing,
// and the ad spin spins only after a rewarded video watched to its end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "PlayerProcess.h"
#include "support/TestWorld.h"

namespace {

// The landings of the run: the pop-up logs the segment's index, alone on an info line.
int Landings(const std::vector<std::string>& lines) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        const std::string prefix = "[info] ";
        return line.size() == prefix.size() + 1 && line.starts_with(prefix) &&
               std::isdigit(static_cast<unsigned char>(line.back()));
    }));
}

TEST(GalleryWheelPlayerTest, TheCooldownGatesTheFreeSpinAndTheAdSpinNeedsAWatchedVideo) {
    const auto dir = TestWorld::NewTempDir("gallery-wheel");
    const std::string open =
        "ad load-seconds 0\nframes 2\ntap DemoView2/Next\nframes 1\ntap DemoView1/Next\n"
        "frames 2\n";
    // Three free spins within 15 s: the first spins, the other two land in its cool-down.
    const std::string threeSpins =
        "tap buttonFreeSpin\nseconds 5\ntap buttonFreeSpin\nseconds 5\n"
        "tap buttonFreeSpin\nseconds 5\n";
    PlayerProcess free(
        {"--headless", "--scene", "Gallery", "--seed", "3", "--data-dir", (dir / "a").string()},
        open + threeSpins);
    ASSERT_EQ(free.exitCode, 0) << free.err;
    EXPECT_EQ(Landings(free.StdoutLines()), 1) << free.out;

    // The ad spin: a video closed early pays nothing; one watched to its end spins once.
    PlayerProcess ad({"--headless", "--scene", "Gallery", "--seed", "3", "--data-dir", (dir / "b").string()},
                     open + "tap buttonFreeSpin\nseconds 5\n" +
                         "ad watch-to-end off\ntap buttonAdsSpin\nframes 2\nad close\nseconds 5\n" +
                         "ad watch-to-end on\ntap buttonAdsSpin\nframes 2\ntap buttonAdsSpin\nad close\n"
                         "seconds 5\n");
    ASSERT_EQ(ad.exitCode, 0) << ad.err;
    const auto lines = ad.StdoutLines();
    EXPECT_EQ(Landings(lines), 2) << ad.out;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("Where: lucky_wheel") != std::string::npos &&
                                       l.find("SendAdShowCustomEvent") != std::string::npos;
                            }),
              2)
        << "one advertisement per ad spin, none for the press while one shows";
    EXPECT_THAT(ad.out, testing::Not(testing::HasSubstr("[error]")));
}

}  // namespace
