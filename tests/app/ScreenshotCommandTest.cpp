/*
 * Takes screenshots of a tiny 90 x 160 scene through the driver and checks the files that result.
 * One test decodes the picture and compares pixels inside and outside a coloured box; the other
 * makes writing fail in several ways and looks at what is left in the folder. Both count the
 * driver's errors, which add up from one command to the next.
 */
#include "app/ScreenshotCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiLoaders.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(ScreenshotCommandTest, WritesWhatTheScreenShowsAsPng) {
    TestWorld world;
    world.rt.GetDevice().screenWidth = 90;
    world.rt.GetDevice().screenHeight = 160;
    auto& canvas = world.rt.CreateSceneObject("Canvas");
    // The reference equals the screen, so one layout unit is one pixel and the box covers columns
    // 0 to 29 and rows 120 to 159.
    canvas.AddComponent<Canvas>().referenceResolution = {90, 160};
    auto& box = world.rt.CreateSceneObject("Box", &canvas.GetTransform());
    auto& layout = box.AddComponent<RectLayout>();
    layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
    layout.sizeDelta = {30, 40};
    box.AddComponent<Image>().color = {0, 200, 0};

    std::ostringstream out;
    callsim::Driver driver(world.rt, out);
    callsim::ScreenshotCommand::Register(driver);
    const auto dir = TestWorld::NewTempDir("screenshot");
    const auto file = dir / "shot.png";
    driver.Execute("screenshot \"" + file.string() + "\"");
    // This and the next line are the two expected errors: a folder that does not exist, then no
    // path at all.
    driver.Execute("screenshot " + (dir / "no-folder" / "shot.png").string());
    driver.Execute("screenshot");
    EXPECT_THAT(out.str(), testing::HasSubstr("> screenshot " + file.string() + " (90 x 160)"));
    EXPECT_EQ(driver.ErrorCount(), 2) << out.str();

    const DecodedPicture rgba = UiLoaders::DecodePicture(file);
    EXPECT_EQ(rgba.width, 90);
    ASSERT_EQ(rgba.height, 160);
    auto pixel = [&](int x, int y) {
        // Four bytes a pixel, row after row: (10, 150) starts at byte (150 * 90 + 10) * 4 = 54040.
        const auto* p = rgba.rgba.data() + (static_cast<std::size_t>(y) * rgba.width + x) * 4;
        return Color32(p[0], p[1], p[2], p[3]);
    };
    // The box sits at the bottom-left corner; rows count from the top.
    EXPECT_EQ(pixel(10, 150), Color32(0, 200, 0));
    EXPECT_EQ(pixel(40, 150), Color32(0, 0, 0));
    EXPECT_EQ(pixel(10, 100), Color32(0, 0, 0));
    std::filesystem::remove_all(dir);
}

// A screenshot that cannot be written whole is an error line, and no part of it is left: not at its name
// (where an older picture stays as it was), not under a temporary one.
TEST(ScreenshotCommandTest, AFailedWriteIsAnErrorAndLeavesNoPartOfAFile) {
    TestWorld world;
    world.rt.GetDevice().screenWidth = 90;
    world.rt.GetDevice().screenHeight = 160;
    std::ostringstream out;
    callsim::Driver driver(world.rt, out);
    callsim::ScreenshotCommand::Register(driver);
    const auto dir = TestWorld::NewTempDir("screenshot");
    const auto file = dir / "shot.png";
    driver.Execute("screenshot " + file.string());
    ASSERT_EQ(driver.ErrorCount(), 0) << out.str();
    const auto size = std::filesystem::file_size(file);

    driver.Execute("screenshot /dev/full");
    EXPECT_THAT(out.str(),
                testing::HasSubstr("> error: screenshot: IoError: cannot write /dev/full: No space"));
    EXPECT_EQ(driver.ErrorCount(), 1);

    // A full disk, as the kernel reports it to a process that may not write past 100 bytes.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit drops, so the old value can be put back without privileges.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // First over the existing picture, then to a new name, since each must leave the folder as it
    // was.
    driver.Execute("screenshot " + file.string());
    driver.Execute("screenshot " + (dir / "new.png").string());
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(driver.ErrorCount(), 3) << out.str();
    EXPECT_THAT(out.str(), testing::HasSubstr("> error: screenshot: IoError: cannot write " + file.string()));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    // Listing the whole folder also catches a leftover under a temporary name.
    EXPECT_THAT(left, testing::ElementsAre("shot.png"));
    EXPECT_EQ(std::filesystem::file_size(file), size);
    std::filesystem::remove_all(dir);
}

}  // namespace
