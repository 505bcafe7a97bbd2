// The packaged chat as a messenger shows it: "Quirra is typing…" while answers are pending, each message
// stamped with the local time, and bubbles that fit short text and wrap long text at a column.
#include <gtest/gtest.h>

#include <chrono>

#include "ChatWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectLayout.h"
#include "screens/ChatTypingIndicator.h"
#include "screens/ListItem4.h"

namespace {

using chattest::ChatWorld;

class ChatMessengerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        using namespace std::chrono;
        // 21:58 UTC, 23:58 local: the answers a few seconds on still say 23:58, not a UTC time.
        Rt().GetClock().SetManual(sys_days{2026y / 1 / 1} + 21h + 58min);
        Rt().GetClock().SetUtcOffset(2h);
        view = chat.OpenChat();
        chat.World().Frames(1);
        typing = view->GetSceneObject().GetComponent<ChatTypingIndicator>();
        ASSERT_NE(typing, nullptr);
    }
    engine::Runtime& Rt() { return chat.Rt(); }
    bool TypingShown() const { return typing->label->GetSceneObject().IsActiveInHierarchy(); }
    ListItem4& Row(int index) {
        return *chat.List(*view).GetShownItemByIndex(index)->GetSceneObject().GetComponent<ListItem4>();
    }

    ChatWorld chat;
    engine::Ref<JVOChatView> view;
    ChatTypingIndicator* typing = nullptr;
};

TEST_F(ChatMessengerTest, TypingShowsWhileAnyAnswerIsPending) {
    EXPECT_FALSE(TypingShown());
    view->buttons[0]->Press();
    EXPECT_TRUE(TypingShown());
    chat.World().Seconds(0.5);
    view->buttons[1]->Press();
    chat.World().Seconds(0.55);
    EXPECT_EQ(chat.Store().TotalItemCount(), 3) << "the first answer is in";
    EXPECT_TRUE(TypingShown()) << "the second is still pending";
    chat.World().Seconds(0.5);
    EXPECT_EQ(chat.Store().TotalItemCount(), 4);
    EXPECT_FALSE(TypingShown());

    // Leaving drops the pending answer, and the indicator with it.
    view->buttons[2]->Press();
    view->GetSceneObject().SetActive(false);
    view->GetSceneObject().SetActive(true);
    EXPECT_FALSE(TypingShown());
    EXPECT_TRUE(chat.World().Errors().empty());
}

TEST_F(ChatMessengerTest, MessagesShowTheLocalTimeAndBubblesFitTheirText) {
    view->buttons[0]->Press();
    chat.World().Seconds(1.1);
    ASSERT_EQ(chat.Store().TotalItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(chat.Store().GetChatMsgByIndex(i)->mTime, "23:58");
        EXPECT_EQ(Row(i).mTimeText->text, "23:58");
    }
    // The question is short: its bubble is its text's width plus the padding, well inside the column. The
    // answer wraps at the column, most of the width but never all of it.
    const float rowWidth = Row(0).GetSceneObject().GetComponent<engine::RectLayout>()->Width();
    const auto& question = Row(0).mItemBg->Layout();
    const auto& answer = Row(1).mItemBg->Layout();
    EXPECT_FLOAT_EQ(question.Width(), Row(0).mMsgText->Layout().Width() + ListItem4::kBubblePadding);
    EXPECT_LT(question.Width(), rowWidth * 0.5f);
    EXPECT_GT(answer.Width(), rowWidth * 0.6f);
    EXPECT_LE(answer.Width(), rowWidth * 0.75f);
    EXPECT_GT(answer.Height(), question.Height()) << "the answer wraps";
    EXPECT_TRUE(chat.World().Errors().empty());
}

}  // namespace
