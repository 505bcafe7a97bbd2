// The chat screen over its packaged template: the editor data, questions and their delayed answers with the
// notification sound, reset, leaving with an answer pending and coming back, and the ways out behind their
// advertisements.
#include "screens/JVOChatView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChatWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/VyrInitView.h"
#include "framework/VyrViewInfoSystem.h"
#include "util/VyrTextLocalization.h"

namespace {

using chattest::ChatWorld;
using engine::Ref;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Builds the line that Conversation gives for a question, which person 1 sends. The id is not
// range checked, so it must be a valid index of chatSentences.
std::string Q(const JVOChatView& view, int id) {
    return "1: " + view.chatSentences[static_cast<std::size_t>(id)].User;
}
// Answers are sent by person 0, hence the other prefix.
std::string A(const JVOChatView& view, int id) {
    return "0: " + view.chatSentences[static_cast<std::size_t>(id)].Bot;
}
// Reads the button's own flag, not that of its parents, so it tells whether this question was
// hidden even when the whole screen is inactive.
bool Shown(const engine::Button& button) {
    return button.GetSceneObject().IsActiveSelf();
}
// A button without a label gives "", which the editor data test then reports, as it requires every
// question text to be non-empty.
std::string LabelOf(const engine::Button& button) {
    auto* label = button.GetSceneObject().GetComponentInChildren<engine::TextLabel>(true);
    return label ? label->text : "";
}

// The world is declared before the view reference, so the reference is released first.
class JVOChatViewTest : public ::testing::Test {
  protected:
    // The chat screen shown, its list initialised.
    void SetUp() override {
        view = chat.OpenChat();
        chat.World().Frames(1);
    }
    // The count runs from the start of the test, so later checks expect totals and not increases.
    int Notifications() { return chat.OneShots(*view, "notification"); }

    ChatWorld chat;
    Ref<JVOChatView> view;
};

TEST_F(JVOChatViewTest, EditorDataPairsEveryQuestionButtonWithItsSentence) {
    ASSERT_GE(view->chatSentences.size(), 8u);
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(view->buttons.size(), view->chatSentences.size());
    for (std::size_t i = 0; i < view->buttons.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(view->buttons[i]);
        // The object name is the data that ties a button to its sentence: a button named "3" asks
        // sentence 3. A renamed or reordered button would ask the wrong question or none.
        EXPECT_EQ(view->buttons[i]->GetSceneObject().GetName(), std::to_string(i));
        EXPECT_FALSE(view->chatSentences[i].User.empty());
        EXPECT_FALSE(view->chatSentences[i].Bot.empty());
        EXPECT_EQ(LabelOf(*view->buttons[i]), view->chatSentences[i].User);
    }
    // The other controls are named after their fields; reset shows a translated label, the top bar's
    // buttons a glyph each (so they fit in every language).
    const std::vector<std::pair<std::string, Ref<engine::Button>>> controls = {
        {"ResetBtn", view->ResetBtn},
        {"callAudioBtn", view->callAudioBtn},
        {"callVideoBtn", view->callVideoBtn},
        {"backBtn", view->backBtn}};
    for (const auto& [name, button] : controls) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->GetSceneObject().GetName(), name);
        // The three top bar buttons carry a sprite and end their pass here; the label checks after
        // this block are for the reset button.
        if (name != "ResetBtn") {
            auto* icon = button->GetSceneObject().GetTransform().Find("Icon");
            ASSERT_NE(icon, nullptr);
            EXPECT_TRUE(icon->GetSceneObject().GetComponent<engine::Image>()->sprite);
            continue;
        }
        auto* label = button->GetSceneObject().GetComponentInChildren<engine::TextLabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->GetSceneObject().GetComponent<VyrTextLocalization>(), nullptr);
        // The log holds the looked-up text after an underscore, which proves that the label went
        // through the translation and did not just show its template text.
        EXPECT_TRUE(chat.World().LogContains("_" + label->text)) << "looked up as a key: " << label->text;
    }
    ASSERT_TRUE(view->audioClip);
    EXPECT_EQ(view->audioClip->GetName(), "notification");
    EXPECT_GT(view->audioClip->GetLength(), 0);
    ASSERT_TRUE(view->audioSource);
    EXPECT_TRUE(chat.World().Errors().empty());
    EXPECT_TRUE(chat.World().Warnings().empty());
}

TEST_F(JVOChatViewTest, QuestionIsShownAtOnceAndAnsweredASecondLaterWithOneNotification) {
    view->buttons[2]->Press();
    // The pressed question is hidden at once while its neighbour stays, so a question cannot be
    // tapped twice in one conversation.
    EXPECT_FALSE(Shown(*view->buttons[2]));
    EXPECT_TRUE(Shown(*view->buttons[1]));
    EXPECT_THAT(chat.Conversation(), ElementsAre(Q(*view, 2)));
    EXPECT_EQ(chat.List(*view).ItemCount(), 1);

    // At 0.9 seconds the answer is still pending: no second line and no sound.
    chat.World().Seconds(0.9);
    EXPECT_THAT(chat.Conversation(), SizeIs(1));
    EXPECT_EQ(Notifications(), 0);

    // Brings the total to 1.1 seconds, just past the delay of one second.
    chat.World().Seconds(0.2);
    EXPECT_THAT(chat.Conversation(), ElementsAre(Q(*view, 2), A(*view, 2)));
    EXPECT_EQ(Notifications(), 1);
    EXPECT_EQ(chat.List(*view).ItemCount(), 2);
    // The answer comes from person 0, so its row must use that sender's template.
    EXPECT_EQ(chat.List(*view).GetShownItemByIndex(1)->templateName, "ItemPrefab1");

    // Two more seconds would reveal an answer or a sound that repeats.
    chat.World().Seconds(2);
    EXPECT_THAT(chat.Conversation(), SizeIs(2));
    EXPECT_EQ(Notifications(), 1);
    EXPECT_TRUE(chat.World().Errors().empty());
}

TEST_F(JVOChatViewTest, AnswersOfQuestionsAskedWithinASecondFollowInTheirOrder) {
    view->buttons[0]->Press();
    chat.World().Seconds(0.5);
    view->buttons[5]->Press();
    // Now at 1.1 seconds: the answer to question 0 was due at 1.0, while the one to question 5,
    // asked at 0.5, is due at 1.5. The next wait ends at 1.6, past both.
    chat.World().Seconds(0.6);
    EXPECT_THAT(chat.Conversation(), ElementsAre(Q(*view, 0), Q(*view, 5), A(*view, 0)));
    chat.World().Seconds(0.5);
    EXPECT_THAT(chat.Conversation(), ElementsAre(Q(*view, 0), Q(*view, 5), A(*view, 0), A(*view, 5)));
    EXPECT_EQ(Notifications(), 2);
}

TEST_F(JVOChatViewTest, ResetBringsTheQuestionsBackAndAPendingAnswerStartsTheNewConversation) {
    view->buttons[1]->Press();
    view->buttons[3]->Press();
    chat.World().Seconds(0.5);
    // Pressed at 0.5 seconds, with both answers still pending. Reset empties the conversation but
    // does not cancel them.
    view->ResetBtn->Press();
    for (const Ref<engine::Button>& button : view->buttons)
        EXPECT_TRUE(Shown(*button)) << button->GetName();
    EXPECT_THAT(chat.Conversation(), IsEmpty());
    EXPECT_EQ(chat.List(*view).ItemCount(), 0);

    // Reaches 1.1 seconds, so both answers arrive in the emptied chat, in the order of their
    // questions and each with its sound.
    chat.World().Seconds(0.6);
    EXPECT_THAT(chat.Conversation(), ElementsAre(A(*view, 1), A(*view, 3)));
    EXPECT_EQ(chat.List(*view).ItemCount(), 2);
    EXPECT_EQ(Notifications(), 2);
}

TEST_F(JVOChatViewTest, QuestionOutsideTheListsChangesNothing) {
    // The last valid id is the size minus one, so -1 and the size are the nearest ids outside on
    // each side.
    for (int id : {-1, static_cast<int>(view->buttons.size())}) {
        EXPECT_THAT(chat.FailureOf([&] { view->Callback(id); }), StartsWith("ArgumentError: ")) << id;
    }
    // The range check has to come before the message is added and before a button is hidden, or a
    // failed call would leave half a question behind.
    EXPECT_THAT(chat.Conversation(), IsEmpty());
    for (const Ref<engine::Button>& button : view->buttons)
        EXPECT_TRUE(Shown(*button));
}

// Takes the view from the window before showing it, because the names are read when the screen is
// shown. The fixture's SetUp would already have shown it, too late for the new name to count.
TEST(JVOChatViewInitTest, QuestionButtonNotNamedWithANumberIsLeftUnbound) {
    ChatWorld chat;
    const Ref<JVOChatView> view = chat.window->GetView<JVOChatView>();
    view->buttons[0]->GetSceneObject().SetName("first");
    chat.window->ShowSubView(Ref<VyrView>(view));
    EXPECT_TRUE(chat.World().LogContains("'first' is not named with a number"));
    // The press on the renamed button does nothing, and the next one shows that its neighbours are
    // still bound.
    view->buttons[0]->Press();
    view->buttons[1]->Press();
    EXPECT_THAT(chat.Conversation(), ElementsAre(Q(*view, 1)));
}

// In a world where no advertisement fills, a way out leads to the next screen within the press
// itself, so these tests need no closing step.
class JVOChatViewNoAdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view = chat.OpenChat();
        chat.World().Frames(1);
    }
    ChatWorld chat{false};
    Ref<JVOChatView> view;
};

TEST_F(JVOChatViewNoAdsTest, LeavingDropsThePendingAnswerAndComingBackShowsTheChatAsItWasLeft) {
    view->buttons[4]->Press();
    view->backBtn->Press();  // no interstitial: the menu follows at once
    EXPECT_EQ(chat.TopScreen(), "Menu");
    EXPECT_FALSE(view->GetSceneObject().IsActiveSelf());

    // Twice the answer delay, so an answer that survived the leaving would have arrived by now,
    // along with its sound.
    chat.World().Seconds(2);
    EXPECT_THAT(chat.Conversation(), ElementsAre(Q(*view, 4)));
    EXPECT_EQ(chat.OneShots(*view, "notification"), 0);

    // The menu starts the backdrop again; the chat stops it.
    chat.backdrop->SetEnabled(true);
    // The same object comes back from the pool, which is why the hidden question can still be
    // hidden; a new screen would show them all.
    const Ref<JVOChatView> again = chat.OpenChat();
    EXPECT_EQ(again.Get(), view.Get());
    EXPECT_FALSE(chat.backdrop->IsEnabled());
    EXPECT_FALSE(Shown(*view->buttons[4]));
    EXPECT_TRUE(Shown(*view->buttons[3]));
    EXPECT_THAT(chat.Conversation(), ElementsAre(Q(*view, 4)));
    // The messages stay in the store while the chat is away. The frame gives the list time to show
    // them again.
    chat.World().Frames(1);
    EXPECT_EQ(chat.List(*view).ItemCount(), 1);
    EXPECT_TRUE(chat.List(*view).GetShownItemByIndex(0));
    EXPECT_TRUE(chat.World().Errors().empty());
}

// Each way out, with the advertisement shown and closed, and with none to show.
TEST(JVOChatViewWayOutTest, CallsAndTheMenuOpenBehindTheirAdvertisements) {
    struct Case {
        const char* control;
        std::function<Ref<engine::Button>(JVOChatView&)> button;
        const char* target;
        const char* adType;
        const char* show;
    };
    const Case cases[] = {
        {"callAudioBtn", [](JVOChatView& v) { return v.callAudioBtn; }, "CallAudio", "rewarded_video",
         "sdk: ShowRewardedVideo"},
        {"callVideoBtn", [](JVOChatView& v) { return v.callVideoBtn; }, "CallVideo", "rewarded_video",
         "sdk: ShowRewardedVideo"},
        {"backBtn", [](JVOChatView& v) { return v.backBtn; }, "Menu", "interstitial",
         "sdk: ShowInterstitial"},
    };
    for (const Case& c : cases) {
        for (bool fill : {true, false}) {
            SCOPED_TRACE(std::string(c.control) + (fill ? " with an advertisement" : " without one"));
            // A new world per pass, so that neither the history nor a used-up advertisement
            // carries over to the next one.
            ChatWorld chat(fill);
            const Ref<JVOChatView> view = chat.OpenChat();
            chat.World().Frames(1);
            // Discards what was traced while the chat opened; the trace taken after the press then
            // belongs to the press.
            chat.ads.TakeTrace();

            c.button(*view)->Press();
            if (fill) {
                const std::vector<std::string> trace = chat.ads.TakeTrace();
                EXPECT_THAT(trace, Contains(c.show));
                EXPECT_THAT(trace, Contains(std::string("[Dummy] SendAdShowCustomEvent - AdType: ") +
                                            c.adType + ", Level: 0, Difficulty: hard, Where: chat"));
                // The chat stays until the advertisement has closed.
                EXPECT_EQ(chat.TopScreen(), "JVOChatView");
                // Closing is what releases the move to the next screen, and the frames after it
                // let the answer reach the chat.
                ASSERT_TRUE(chat.Network().Close());
                chat.World().Frames(3);
            }
            EXPECT_EQ(chat.TopScreen(), c.target);
            EXPECT_TRUE(chat.window->LastView()->GetSceneObject().IsActiveInHierarchy());
            EXPECT_FALSE(view->GetSceneObject().IsActiveSelf());
            // The chat left behind is put under the pool, ready for the next opening, and not
            // destroyed.
            EXPECT_EQ(view->GetTransform().GetParent(), &chat.pool->GetTransform());
            EXPECT_TRUE(chat.World().Errors().empty());
        }
    }
}

TEST(JVOChatViewWayOutTest, AWayOutToAScreenOfAnotherTypeFailsAndTheChatStays) {
    ChatWorld chat(false);
    const Ref<JVOChatView> view = chat.OpenChat();
    chat.World().Frames(1);
    // The menu's row leads to the audio call's template.
    VyrViewInfoSystem& registry = *VyrInitView::_instance->ViewInfoSystem;
    // The lookup comes first because at() on the next line throws when the table has no such row.
    registry.GetStringAddress("JOVMenuView");
    registry.ViewInfoTable.at("JOVMenuView").Address = "ChatTest/CallAudio";
    // Without an advertisement the move runs inside the press, so its failure is logged before
    // FailureOf compares the errors.
    const std::string failure = chat.FailureOf([&] { view->backBtn->Press(); });
    EXPECT_THAT(failure, StartsWith("InvalidCastError: "));
    EXPECT_THAT(failure, HasSubstr("not a JOVMenuView"));
    // The type of the new screen has to be checked before the chat is hidden; otherwise the
    // failure would leave the user with no screen.
    EXPECT_TRUE(view->GetSceneObject().IsActiveSelf()) << "the chat stays shown";
}

TEST(JVOChatViewWayOutTest, SecondTapWhileTheAdvertisementShowsLeavesOnlyOnce) {
    ChatWorld chat;
    const Ref<JVOChatView> view = chat.OpenChat();
    chat.World().Frames(1);
    view->backBtn->Press();  // the interstitial shows
    view->backBtn->Press();  // none is ready now: answered at once
    // The second tap has already opened the menu while the first tap's interstitial is still
    // showing.
    EXPECT_EQ(chat.TopScreen(), "Menu");
    // Delivers the late answer to the first tap. It must not open the menu again, so the history
    // stays at two entries.
    ASSERT_TRUE(chat.Network().Close());
    chat.World().Frames(3);
    // The first request's answer finds the chat already gone.
    EXPECT_EQ(chat.window->_history.size(), 2u);
    EXPECT_EQ(chat.TopScreen(), "Menu");
    EXPECT_TRUE(chat.World().Errors().empty());
}

}  // namespace
