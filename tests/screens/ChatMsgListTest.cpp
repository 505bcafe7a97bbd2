// The chat's message list over the packaged row templates: the store, the sprite table, rows by sender,
// bubble and row sizes against the real widgets, recycled rows, and the list kept in step with the store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ChatWorld.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Sprite.h"
#include "screens/ChatMsgListViewDemoScript.h"
#include "screens/ListItem4.h"
#include "screens/ResManager.h"

namespace {

using chattest::ChatWorld;
using engine::Color32;
using engine::Ref;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Bubble and arrow colours the rows are compared with: green for messages of person 0, white for
// messages of person 1.
const Color32 kGreen{160, 231, 90, 255};
const Color32 kWhite{255, 255, 255, 255};

// Must stay long enough to wrap in the label: the size test expects this text to push the row
// above the 75 minimum height.
const char* kLongText =
    "I walked along the harbour this morning, watched the fishing boats come in, bought far too many "
    "oranges at the market and then sat on the pier wall for an hour just listening to the gulls.";

// Reads the row's own layout, not the bubble's; the two differ when the bubble is lower than 75.
float RowHeight(const ListItem4& row) {
    return row.GetSceneObject().GetComponent<engine::RectLayout>()->Height();
}

// Leaves mMsgType at the default of ChatMsg, so the tests using this helper rely on that default
// giving a text row.
ChatMsg Text(int person, std::string text) {
    ChatMsg msg;
    msg.mPersonId = person;
    msg.mSrtMsg = std::move(text);
    return msg;
}

// The message carries a sprite name, not a sprite. The row has to look it up, which is why a test
// can pass a name that matches nothing.
ChatMsg Picture(int person, std::string sprite) {
    ChatMsg msg;
    msg.mPersonId = person;
    msg.mMsgType = MsgTypeEnum::Picture;
    msg.mPicMsgSpriteName = std::move(sprite);
    return msg;
}

// Each test gets its own ChatWorld, so the store and the list start empty. `list` is a plain
// pointer into the shown view and is valid only while that view lives; `chat` is declared first so
// that it is destroyed last, after the reference to the view.
class ChatMsgListTest : public ::testing::Test {
  protected:
    // The chat screen shown and its list initialised (the controller's first frame).
    void SetUp() override {
        view = chat.OpenChat();
        chat.World().Frames(1);
        list = &chat.List(*view);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // list that is not ready.
        ASSERT_TRUE(list->IsInitialized());
    }
    ChatMsgListViewDemoScript& Controller() { return *view->chatMsgList; }
    // Throws instead of using an ASSERT macro, because those need a void function and this one
    // returns a reference. GoogleTest reports the exception as a failure of the test. The
    // reference is to a recyclable row, so fetch it again after the list changes.
    ListItem4& Shown(int index) {
        const Ref<engine::ListItem> item = list->GetShownItemByIndex(index);
        if (!item)
            throw std::runtime_error("item " + std::to_string(index) + " is not shown");
        return *item->GetSceneObject().GetComponent<ListItem4>();
    }

    ChatWorld chat;
    Ref<JVOChatView> view;
    engine::ListView* list = nullptr;
};

TEST_F(ChatMsgListTest, StoreStartsEmptyWithBothPersonsAndClearingKeepsThem) {
    ChatMsgDataSourceMgr& store = chat.Store();
    EXPECT_EQ(store.TotalItemCount(), 0);
    store.AppendOneMsg(1, "Hello");
    store.AppendOneMsg(0, "Hi!");
    // Two messages make 0 and 1 the valid indexes; -1 and 2 are the first ones outside on either
    // side and must give nullptr.
    struct {
        int index;
        const char* text;  // nullptr: no message
    } cases[] = {{-1, nullptr}, {0, "Hello"}, {1, "Hi!"}, {2, nullptr}};
    for (const auto& c : cases) {
        const ChatMsg* msg = store.GetChatMsgByIndex(c.index);
        if (!c.text) {
            EXPECT_EQ(msg, nullptr) << c.index;
        } else {
            ASSERT_NE(msg, nullptr) << c.index;
            EXPECT_EQ(msg->mSrtMsg, c.text);
            EXPECT_EQ(msg->mMsgType, MsgTypeEnum::Str);
        }
    }
    store.ClearChat();
    EXPECT_EQ(store.TotalItemCount(), 0);
    // The persons must outlive a clear, since a row filled for a sender the store does not know
    // fails with a null reference.
    const PersonInfo* contact = store.GetPersonInfo(0);
    const PersonInfo* user = store.GetPersonInfo(1);
    ASSERT_NE(contact, nullptr);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(contact->mHeadIcon, "Quirra");
    EXPECT_EQ(user->mName, "You");
    EXPECT_EQ(user->mHeadIcon, "avtar");
    EXPECT_EQ(store.GetPersonInfo(2), nullptr);
}

TEST_F(ChatMsgListTest, StoreIsFoundInTheSceneAndSearchedForAgainOnlyOnceItIsGone) {
    ChatMsgDataSourceMgr* first = chat.Rt().FindFirst<ChatMsgDataSourceMgr>();
    EXPECT_EQ(ChatMsgDataSourceMgr::Get().Get(), first);
    // A second store does not replace the live one that Get holds, even once that one's object is inactive.
    engine::SceneObject& other = chat.Rt().CreateSceneObject("OtherChatData");
    // Added while the first store is alive, so from here a new search could find either one; the
    // checks below show when such a search happens.
    auto& second = other.AddComponent<ChatMsgDataSourceMgr>();
    first->GetSceneObject().SetActive(false);
    EXPECT_EQ(ChatMsgDataSourceMgr::Get().Get(), first);
    first->GetSceneObject().SetActive(true);

    // Destroys the component but leaves its object in the scene. Get must notice that the store it
    // held is gone and move on to the second.
    first->GetSceneObject().DestroyComponentNow(*first);
    EXPECT_EQ(ChatMsgDataSourceMgr::Get().Get(), &second);

    other.DestroyNow();
    EXPECT_FALSE(ChatMsgDataSourceMgr::Get());
    // With no store left the append fails before it touches the list, which is why the item count
    // below is still 0.
    EXPECT_THAT(chat.FailureOf([&] { Controller().OnAppendMsgBtnClicked(1, "Anyone?"); }),
                StartsWith("NullReferenceError: "));
    EXPECT_EQ(list->ItemCount(), 0);
}

TEST_F(ChatMsgListTest, SpriteTableFindsSpritesByNameAndALaterSpriteOfOneNameWins) {
    auto& resources = chat.Rt().GetResources();
    // The two sprites share the last part of their path, "face", and differ in size, so they are
    // distinct resources competing for one table key.
    auto* early = &resources.Add("Early/face", std::make_unique<engine::Sprite>(1, 1));
    auto* late = &resources.Add("Late/face", std::make_unique<engine::Sprite>(2, 2));
    engine::SceneObject& object = chat.Rt().CreateSceneObject("Table");
    // Switched off before the component is added, so that the creation step waits until
    // spriteObjArray has been filled. On an active object the table would be built from an empty
    // array.
    object.SetActive(false);
    auto& table = object.AddComponent<ResManager>();
    // The null entry in the middle checks that a gap in the array neither stops the build nor
    // hides the sprites after it.
    table.spriteObjArray = {Ref<engine::Sprite>(dynamic_cast<engine::Sprite*>(early)), nullptr,
                            Ref<engine::Sprite>(dynamic_cast<engine::Sprite*>(late))};
    object.SetActive(true);  // the creation step builds the table
    EXPECT_EQ(table.GetSpriteByName("face").Get(), late);
    // The key is the short name, so the full resource path finds nothing.
    EXPECT_FALSE(table.GetSpriteByName("Early/face"));
    EXPECT_FALSE(table.GetSpriteByName("nobody"));

    // The scene's table has both avatars.
    const Ref<ResManager> scene = ResManager::Get();
    ASSERT_TRUE(scene);
    for (const char* name : {"Quirra", "avtar"}) {
        const Ref<engine::Sprite> sprite = scene->GetSpriteByName(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_GT(sprite->Width(), 0);
    }
}

TEST_F(ChatMsgListTest, RowsComeFromTheSendersTemplateWithTheSendersBubbleAndIcon) {
    Controller().OnAppendMsgBtnClicked(1, "Hello");
    Controller().OnAppendMsgBtnClicked(0, "Hi there");
    // Index 0 is the message of person 1 and index 1 that of person 0, so a row that took its look
    // from the index instead of the sender would fail both cases.
    struct {
        int index;
        const char* templateName;
        Color32 bubble;
        const char* icon;
    } cases[] = {{0, "ItemPrefab2", kWhite, "avtar"}, {1, "ItemPrefab1", kGreen, "Quirra"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const Ref<engine::ListItem> item = list->GetShownItemByIndex(c.index);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->templateName, c.templateName);
        EXPECT_TRUE(item->setupDone);
        ListItem4& row = Shown(c.index);
        EXPECT_EQ(row.ItemIndex(), c.index);
        EXPECT_EQ(row.mIndexText->text, std::to_string(c.index));
        EXPECT_EQ(row.mItemBg->color, c.bubble);
        EXPECT_EQ(row.mArrow->color, c.bubble);
        ASSERT_TRUE(row.mIcon->sprite);
        EXPECT_EQ(row.mIcon->sprite->GetName(), c.icon);
        // A row holds both a text and a picture object, and the message type decides which one is
        // active.
        EXPECT_TRUE(row.mMsgText->GetSceneObject().IsActiveSelf());
        EXPECT_FALSE(row.mMsgPic->GetSceneObject().IsActiveSelf());
    }
    EXPECT_EQ(Shown(0).mMsgText->text, "Hello");
    EXPECT_EQ(Shown(1).mMsgText->text, "Hi there");
    // With two messages stored, -1 and 2 lie just outside, and the callback must answer them with
    // no item.
    for (int outside : {-1, 2}) {
        EXPECT_FALSE(Controller().OnGetItemByIndex(*list, outside)) << outside;
    }
}

TEST_F(ChatMsgListTest, BubbleIsTheTextPlusTwentyAndTheRowAtLeast75High) {
    // The text's own height, from the font, through the row's size fitter.
    for (const char* text : {"Hi", kLongText}) {
        SCOPED_TRACE(text);
        Controller().OnAppendMsgBtnClicked(1, text);
        // An append puts the message at the end, so its row has the index of the count minus one.
        ListItem4& row = Shown(chat.Store().TotalItemCount() - 1);
        engine::RectLayout& label = row.mMsgText->Layout();
        // Equal heights show that the fitter had already run when the bubble was sized; a bubble
        // measured earlier would keep the height of the label's previous text.
        EXPECT_FLOAT_EQ(label.Height(), row.mMsgText->PreferredHeight(label.Width()));
        EXPECT_FLOAT_EQ(row.mItemBg->Layout().Width(), label.Width() + 20);
        EXPECT_FLOAT_EQ(row.mItemBg->Layout().Height(), label.Height() + 20);
        EXPECT_FLOAT_EQ(RowHeight(row), std::max(label.Height() + 20, 75.0f));
    }
    EXPECT_EQ(RowHeight(Shown(0)), 75);
    EXPECT_GT(RowHeight(Shown(1)), 75);

    // Labels of a given height, the fitter left out.
    Controller().OnAppendMsgBtnClicked(0, "Sized by hand");
    ListItem4& row = Shown(2);
    // With the fitter still active, the heights set by hand below would be replaced by the height
    // of the text.
    row.mMsgText->GetSceneObject().GetComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::FitMode::Unconstrained;
    // The bubble adds 20 to the label and the row takes the larger of bubble and 75: 30 gives 50
    // and 75, 55 lands exactly on 75, and 100 gives 120 for both.
    struct {
        float label, bubble, row;
    } cases[] = {{30, 50, 75}, {55, 75, 75}, {100, 120, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        row.mMsgText->Layout().SetSizeWithCurrentAnchors(engine::Axis::Vertical, c.label);
        // Filling the row again with the same message makes it measure the label at its new
        // height.
        row.SetItemData(Text(0, "Sized by hand"), 2);
        EXPECT_FLOAT_EQ(row.mItemBg->Layout().Height(), c.bubble);
        EXPECT_FLOAT_EQ(RowHeight(row), c.row);
    }
}

TEST_F(ChatMsgListTest, ReusedRowKeepsNothingOfItsEarlierMessage) {
    Controller().OnAppendMsgBtnClicked(0, "Hi there");
    ListItem4& row = Shown(0);

    // Fills the row directly, without the store, so the index 7 need not match any stored message.
    row.SetItemData(Picture(0, "avtar"), 7);
    EXPECT_TRUE(row.mMsgPic->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(row.mMsgText->GetSceneObject().IsActiveSelf());
    ASSERT_TRUE(row.mMsgPic->sprite);
    // The width serves as the expected height too, which holds as long as the "avtar" sprite is
    // square.
    const float side = static_cast<float>(row.mMsgPic->sprite->Width());
    EXPECT_FLOAT_EQ(row.mMsgPic->Layout().Width(), side);
    EXPECT_FLOAT_EQ(row.mItemBg->Layout().Width(), side + 20);
    EXPECT_FLOAT_EQ(row.mItemBg->Layout().Height(), side + 20);
    EXPECT_FLOAT_EQ(RowHeight(row), std::max(side + 20, 75.0f));
    EXPECT_EQ(row.mItemBg->color, kGreen);
    EXPECT_EQ(row.mIndexText->text, "7");

    // Type, sender and index all change at once, so anything left from the picture message shows
    // up in one of the checks below.
    row.SetItemData(Text(1, "Hi"), 8);
    EXPECT_FALSE(row.mMsgPic->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(row.mMsgText->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(row.mMsgText->text, "Hi");
    EXPECT_FLOAT_EQ(row.mItemBg->Layout().Height(), row.mMsgText->Layout().Height() + 20);
    EXPECT_EQ(RowHeight(row), 75);
    EXPECT_EQ(row.mItemBg->color, kWhite);
    EXPECT_EQ(row.mArrow->color, kWhite);
    EXPECT_EQ(row.mIcon->sprite->GetName(), "avtar");
    EXPECT_EQ(row.ItemIndex(), 8);

    // A picture nobody has shows none.
    row.SetItemData(Picture(0, "no such picture"), 9);
    // The image must be emptied: this row showed "avtar" as its picture before, and a failed
    // lookup that kept the old sprite would show it again.
    EXPECT_FALSE(row.mMsgPic->sprite);
}

TEST_F(ChatMsgListTest, UnknownSenderChangesNothingAndIsANullReference) {
    Controller().OnAppendMsgBtnClicked(0, "Hi there");
    ListItem4& row = Shown(0);
    // The sender has to be looked up before anything is written to the row. Otherwise the text or
    // the index would already have changed when the failure comes.
    EXPECT_THAT(chat.FailureOf([&] { row.SetItemData(Text(5, "Who?"), 3); }),
                AllOf(StartsWith("NullReferenceError: "), HasSubstr("person 5")));
    EXPECT_EQ(row.mMsgText->text, "Hi there");
    EXPECT_EQ(row.ItemIndex(), 0);
}

TEST_F(ChatMsgListTest, AppendingScrollsToTheNewestMessageAndClearingEmptiesTheList) {
    Controller().OnAppendMsgBtnClicked(1, "First");
    EXPECT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(list->VisibleRange(), (engine::ListRange{0, 0}));
    EXPECT_EQ(list->ScrollPosition(), 0);

    // The senders alternate. "First" holds index 0, so "Message 0" gets index 1 and "Message 29"
    // index 30, which makes 31 items in all.
    for (int i = 0; i < 30; ++i)
        Controller().OnAppendMsgBtnClicked(i % 2, "Message " + std::to_string(i));
    EXPECT_EQ(list->ItemCount(), 31);
    EXPECT_EQ(list->VisibleRange().last, 30);
    // A position above 0 shows that the list really scrolled to reach the last row, and that 31
    // rows do not fit the view at once.
    EXPECT_GT(list->ScrollPosition(), 0);
    EXPECT_EQ(Shown(30).mMsgText->text, "Message 29");

    Controller().ClearChat();
    EXPECT_EQ(chat.Store().TotalItemCount(), 0);
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->ShownItemCount(), 0);
    EXPECT_TRUE(chat.World().Errors().empty());
}

}  // namespace
