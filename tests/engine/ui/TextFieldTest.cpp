/*
 * Drives a text field as a user would, with taps, typed text and keys sent through the
 * `EventSystem`, and checks its text, label, hint and caret. Focus is the state that ties these
 * together: a tap gives it, typed text goes to the field that has it, and losing it ends the edit.
 * Each test builds its own `Form`, which counts ended edits and button clicks. The last tests set
 * text from code, where the length limit and the dropping of bad bytes apply too.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextLabel.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A field at the top of a 1080 x 1920 canvas (screen pixels equal to canvas units), a button below it.
struct Form {
    TestWorld world;
    SceneObject& canvas = world.rt.CreateSceneObject("Canvas");
    EventSystem* events = nullptr;
    TextField* field = nullptr;
    TextLabel* label = nullptr;
    Image* caret = nullptr;
    TextLabel* hint = nullptr;
    int clicks = 0;
    int ended = 0;

    Form() {
        world.rt.GetDevice().screenWidth = 1080;
        world.rt.GetDevice().screenHeight = 1920;
        canvas.AddComponent<Canvas>();
        events = &world.rt.CreateSceneObject("EventSystem").AddComponent<EventSystem>();
        SceneObject& box = Place("Field", canvas, {0, 1500, 1080, 200});
        box.AddComponent<Image>();
        label = &Place("Text", box, {40, 1500, 800, 200}).AddComponent<TextLabel>();
        label->alignment = TextAlignment::MiddleLeft;
        label->size = 48;
        hint = &Place("Hint", box, {40, 1500, 800, 200}).AddComponent<TextLabel>();
        hint->text = "Name";
        caret = &Place("Caret", box, {0, 0, 4, 60}).AddComponent<Image>();
        // Keeps the caret from taking taps meant for the field beneath it.
        caret->raycastTarget = false;
        field = &box.AddComponent<TextField>();
        field->textLabel = label;
        field->placeholder = hint;
        field->caret = caret;
        field->maxLength = 8;
        // The listeners capture `this`, so a `Form` must stay where it was built.
        field->onEndEdit.AddListener([this] { ++ended; });
        SceneObject& save = Place("Save", canvas, {0, 200, 1080, 200});
        save.AddComponent<Image>();
        save.AddComponent<Button>().onClick.AddListener([this] {
            // What a Save button sees: the edit already ended.
            EXPECT_EQ(ended, 1);
            ++clicks;
        });
        world.Frames(1);
    }
    // Takes `r` in canvas units, whatever the parent, and stores it relative to the parent's lower
    // left corner: the label at y 1500 in a field at y 1500 gets position 0. The parent has to be
    // placed first, since its rectangle is read here.
    SceneObject& Place(const std::string& name, SceneObject& parent, Rect r) {
        SceneObject& o = world.rt.CreateSceneObject(name, &parent.GetTransform());
        auto& layout = o.AddComponent<RectLayout>();
        const Rect pr = layout.GetParentRect();
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.anchoredPosition = {r.x - pr.x, r.y - pr.y};
        layout.sizeDelta = {r.width, r.height};
        return o;
    }
    float CaretX() const { return caret->GetRect().Center().x; }
};

TEST(TextFieldTest, TapFocusesTypingAndBackspaceEditTheEndAndTheCaretFollows) {
    Form f;
    f.events->TextInput("ignored");  // nothing has the focus yet
    EXPECT_EQ(f.field->Text(), "");
    EXPECT_TRUE(f.hint->IsEnabled());
    EXPECT_FALSE(f.caret->IsEnabled());

    f.events->Tap({500, 1600});
    ASSERT_TRUE(f.field->IsFocused());
    EXPECT_EQ(f.events->Focused(), f.field);
    EXPECT_TRUE(f.caret->IsEnabled());
    // With no text the caret stands at the label's left edge.
    EXPECT_FLOAT_EQ(f.CaretX(), 40);

    // Three characters in four bytes: the last takes two, and Backspace must remove both.
    f.events->TextInput("Zo\xC3\xAB");
    EXPECT_EQ(f.field->Text(), "Zo\xC3\xAB");
    EXPECT_EQ(f.label->text, "Zo\xC3\xAB");
    EXPECT_FALSE(f.hint->IsEnabled());
    const float afterThree = f.CaretX();
    EXPECT_GT(afterThree, 60);
    f.events->KeyPress(EditKey::Backspace);
    EXPECT_EQ(f.field->Text(), "Zo");
    EXPECT_LT(f.CaretX(), afterThree);
    EXPECT_GT(f.CaretX(), 40);

    // Eight characters at most, however they come.
    f.events->TextInput("\xF0\x9F\x93\x9E\xF0\x9F\x93\x9E\nabcdefgh");
    // "Zo" and two four-byte characters make 4, which leaves room for "abcd"; the line break is
    // dropped without counting. The literal is split because a to d are hex digits and would be
    // read as part of the escape before them.
    EXPECT_EQ(f.field->Text(),
              "Zo\xF0\x9F\x93\x9E\xF0\x9F\x93\x9E"
              "abcd");
    EXPECT_EQ(f.ended, 0);
}

// The caret is sampled 0.6, 1.1 and 1.6 seconds after the tap, each about 0.1 past a change if it
// switches every half second.
TEST(TextFieldTest, TheCaretBlinksWhileFocusedAndTypingShowsItAgain) {
    Form f;
    f.events->Tap({500, 1600});
    f.world.Seconds(0.6);
    EXPECT_FALSE(f.caret->IsEnabled());
    f.world.Seconds(0.5);
    EXPECT_TRUE(f.caret->IsEnabled());
    f.world.Seconds(0.5);
    ASSERT_FALSE(f.caret->IsEnabled());
    f.events->TextInput("a");
    EXPECT_TRUE(f.caret->IsEnabled());
}

TEST(TextFieldTest, PressingElsewhereEndsTheEditBeforeThatControlActs) {
    Form f;
    f.events->Tap({500, 1600});
    f.events->TextInput("Anna");
    // Lands on Save, whose listener itself expects the edit to have ended. Checking the counts
    // afterwards could not show that order.
    f.events->Tap({500, 300});
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.ended, 1);
    EXPECT_FALSE(f.field->IsFocused());
    EXPECT_FALSE(f.caret->IsEnabled());
    EXPECT_EQ(f.events->Focused(), nullptr);
    f.events->TextInput("x");
    EXPECT_EQ(f.field->Text(), "Anna");
}

TEST(TextFieldTest, EnterAndGoingInactiveEndTheEdit) {
    Form f;
    f.events->Tap({500, 1600});
    f.events->KeyPress(EditKey::Enter);
    EXPECT_EQ(f.ended, 1);
    EXPECT_FALSE(f.field->IsFocused());

    f.events->Tap({500, 1600});
    f.field->GetSceneObject().SetActive(false);
    // The count runs on from the Enter above, and no frame is needed for it to rise.
    EXPECT_EQ(f.ended, 2);
    EXPECT_EQ(f.events->Focused(), nullptr);
    f.events->TextInput("x");
    EXPECT_EQ(f.field->Text(), "");
}

TEST(TextFieldTest, ALongTextShowsItsEndAfterAnEllipsisWithinTheLabel) {
    Form f;
    // The path is 20 + 280 + 9 = 309 characters, which the form's limit of 8 would cut.
    f.field->maxLength = 4096;
    std::string path = "/home/user/Pictures/";
    for (int i = 0; i < 40; ++i)
        path += "folder/";
    path += "photo.png";
    f.field->SetText(path);
    EXPECT_EQ(f.field->Text(), path);
    const std::string& shown = f.label->text;
    // Finding the ellipsis at position 0 means the text starts with it. It takes three bytes in
    // UTF-8, hence the 3 skipped below.
    ASSERT_EQ(shown.rfind("\xE2\x80\xA6", 0), 0u) << shown;
    EXPECT_TRUE(path.ends_with(shown.substr(3)));
    EXPECT_LE(f.label->ResolvedFont().MeasureWidth(shown, f.label->size), 800);
    // As much as fits: one character more would not.
    const std::string more = "\xE2\x80\xA6" + path.substr(path.size() - (shown.size() - 3) - 1);
    // `more` is the ellipsis and a tail one byte longer, which is one character because the path
    // is plain ASCII.
    EXPECT_GT(f.label->ResolvedFont().MeasureWidth(more, f.label->size), 800);
}

TEST(TextFieldTest, TextSetInDataIsHeldToTheSameRules) {
    Form f;
    f.field->SetText(
        "a\x80"
        "bcdefghijkl");
    // The stray byte 0x80 is not valid UTF-8 on its own; it is dropped and takes none of the eight
    // places.
    EXPECT_EQ(f.field->Text(), "abcdefgh");
    f.field->maxLength = 0;
    f.field->SetText("xyz");
    // A limit of 0 still lets one character through.
    EXPECT_EQ(f.field->Text(), "x");
}

}  // namespace
