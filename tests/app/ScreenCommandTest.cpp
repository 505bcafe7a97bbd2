/*
 * Runs screen lines through a driver and checks both what is printed and the device size left
 * behind. The fixture's canvas holds one button, with an event system beside it, so a tap can show
 * where the layout has put things after a resize. Bad sizes are judged by their error lines and by
 * the unchanged size.
 */
#include "app/ScreenCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/UiCommands.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "support/DriverFixture.h"

namespace {

using ::testing::ElementsAre;

// A button at the centre of a 1080 x 1920 canvas that fits its reference whole and no wider than 3:4.
class ScreenCommandTest : public DriverFixture {
  protected:
    ScreenCommandTest() {
        auto& canvas = world.rt.CreateSceneObject("Canvas");
        auto& c = canvas.AddComponent<engine::Canvas>();
        c.scaleMode = engine::CanvasScaleMode::Expand;
        c.maxAspect = 0.75f;
        auto& button = world.rt.CreateSceneObject("Button", &canvas.GetTransform());
        button.AddComponent<engine::RectLayout>().sizeDelta = {200, 100};
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>();
        world.rt.CreateSceneObject("EventSystem").AddComponent<engine::EventSystem>();
        callsim::ScreenCommand::Register(driver);
        callsim::UiCommands::Register(driver);
    }
};

// The tap follows the resize with no frames command between them, so it must already meet the new
// layout: the centre is (1920 / 2, 1080 / 2), where the old size would give (540, 960).
TEST_F(ScreenCommandTest, ResizesTheScreenTheLayoutFollows) {
    EXPECT_THAT(Run("screen\n"), ElementsAre("> screen 1080 x 1920, safe-area insets top 0, bottom 0"));
    // Landscape: a 810-pixel-wide pillar in the middle, the button at its centre.
    EXPECT_THAT(Run("screen 1920 1080\ntap Button\n"),
                ElementsAre("> screen 1920 x 1080, safe-area insets top 0, bottom 0",
                            "> tapped Canvas/Button at (960, 540)"));
    EXPECT_THAT(Run("screen 360 480\n"), ElementsAre("> screen 360 x 480, safe-area insets top 0, bottom 0"));
}

TEST_F(ScreenCommandTest, BadSizesPrintOneErrorLineAndChangeNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"screen 100", "> error: screen: expects 2 arguments, got 1"},
        {"screen 0 100", "> error: screen: '0' is not a screen side of 16 to 8192 pixels"},
        {"screen 100 9000", "> error: screen: '9000' is not a screen side of 16 to 8192 pixels"},
        {"screen wide 100", "> error: screen: 'wide' is not a screen side of 16 to 8192 pixels"},
        {"screen -5 100", "> error: screen: '-5' is not a screen side of 16 to 8192 pixels"},
    };
    ExpectOneErrorEach(cases);
    // Read after all five lines: "screen 100 9000" has a valid width, so storing it before
    // checking the height would show here.
    EXPECT_EQ(world.rt.GetDevice().screenWidth, 1080);
    EXPECT_EQ(world.rt.GetDevice().screenHeight, 1920);
}

}  // namespace
