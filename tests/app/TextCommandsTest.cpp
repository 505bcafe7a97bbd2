/*
 * Checks how script commands type into and delete from a text field, and when they refuse. Each
 * test runs script text through the fixture's driver, then compares the printed lines and the
 * field's own text. Typing goes to whichever field has the focus, so a script has to tap the field
 * first; that is why the tap commands are registered beside the text ones.
 */
#include "app/TextCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/UiCommands.h"
#include "engine/core/Limits.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"
#include "sdk/AdNetwork.h"
#include "support/DriverFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One field filling a 1080 x 1920 screen, with a label showing its text.
class TextCommandsTest : public DriverFixture {
  protected:
    TextCommandsTest() {
        world.rt.GetDevice().screenWidth = 1080;
        world.rt.GetDevice().screenHeight = 1920;
        engine::SceneObject& canvas = world.rt.CreateSceneObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        world.rt.CreateSceneObject("EventSystem").AddComponent<engine::EventSystem>();
        engine::SceneObject& box = world.rt.CreateSceneObject("Name", &canvas.GetTransform());
        auto& layout = box.AddComponent<engine::RectLayout>();
        layout.anchorMin = {0, 0};
        layout.anchorMax = {1, 1};
        layout.sizeDelta = {0, 0};
        box.AddComponent<engine::Image>();
        field = &box.AddComponent<engine::TextField>();
        // Low enough for the tests to run into it; it counts characters, not bytes.
        field->maxLength = 12;
        callsim::UiCommands::Register(driver);
        callsim::TextCommands::Register(driver);
    }
    engine::TextField* field = nullptr;
};

TEST_F(TextCommandsTest, TypeAndKeyEditTheFocusedField) {
    EXPECT_THAT(Run("type Anna\n"),
                ElementsAre("> error: type: Error: no text field has the focus (tap one first)"));
    // "Anna Lee" less three characters leaves "Anna ", which is 5 of the 12 allowed. The next text
    // is cut after 7 more, "é and m": the é is one character though it takes two bytes. Enter
    // gives up the focus, so the last command fails and leaves the text alone.
    const auto lines =
        Run("tap Name\n"
            "type \"Anna Lee\"\n"
            "key backspace 3\n"
            "type \"\xC3\xA9 and much more\"\n"
            "key enter\n"
            "type x\n");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "> typed into Canvas/Name: \"Anna Lee\"");
    EXPECT_EQ(lines[2], "> pressed backspace x3 in Canvas/Name: \"Anna \"");
    EXPECT_EQ(lines[3], "> typed into Canvas/Name: \"Anna \xC3\xA9 and m\"");
    EXPECT_EQ(lines[4], "> pressed enter in Canvas/Name: \"Anna \xC3\xA9 and m\"");
    EXPECT_THAT(lines[5], HasSubstr("no text field has the focus"));
    EXPECT_EQ(field->Text(), "Anna \xC3\xA9 and m");
}

TEST_F(TextCommandsTest, BadArgumentsAreRefusedWithTheUsage) {
    Run("tap Name\n");
    // One byte over the limit, the smallest argument that is refused for its size.
    const std::string huge(engine::limits::kDriverTypeBytes + 1, 'a');
    EXPECT_THAT(
        Run("key tab\nkey backspace -1\ntype\ntype " + huge + "\n"),
        ElementsAre(HasSubstr("'tab' is neither backspace nor enter (usage: key backspace|enter [N])"),
                    HasSubstr("not a whole number"), HasSubstr("expects one argument"),
                    HasSubstr("bytes, more than the 16384 one command types")));
    EXPECT_EQ(field->Text(), "");
}

// Typing takes the app's one input path: a full-screen advertisement over the app takes it.
TEST_F(TextCommandsTest, AFullScreenAdvertisementTakesTheTyping) {
    Run("tap Name\n");
    sdk::AdNetwork& network = sdk::AdNetwork::For(world.rt);
    network.Init("k");
    network.LoadInterstitial();
    world.Seconds(3);
    ASSERT_TRUE(network.IsInterstitialReady());
    network.ShowInterstitial();
    Run("type hidden\n");
    EXPECT_EQ(field->Text(), "");
    network.Close();
    world.Frames(2);
    // No second tap is needed: the field kept its focus while the advertisement was up.
    Run("type shown\n");
    EXPECT_EQ(field->Text(), "shown");
}

}  // namespace
