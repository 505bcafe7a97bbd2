/*
 * Binds one chat message to a row's widgets. SetItemData first resolves the store, the sender and
 * the sprite table, then fills either the picture or the text and keeps that part's layout. Sizes
 * flow outward from it: content, then bubble, then row, so each must be final before the next is
 * computed.
 */
#include "screens/ListItem4.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectLayout.h"
#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/ResManager.h"

using engine::Axis;
using engine::RectLayout;

void ListItem4::SetItemData(const ChatMsg& itemData, int itemIndex) {
    const engine::Ref<ChatMsgDataSourceMgr> store = ChatMsgDataSourceMgr::Get();
    if (!store)
        throw engine::NullReferenceError(
            "a chat row needs a message store (ChatMsgDataSourceMgr) in the scene");
    const PersonInfo* person = store->GetPersonInfo(itemData.mPersonId);
    if (!person)
        throw engine::NullReferenceError("the message store has no person " +
                                         std::to_string(itemData.mPersonId));
    const engine::Ref<ResManager> sprites = ResManager::Get();
    if (!sprites)
        throw engine::NullReferenceError("a chat row needs a sprite table (ResManager) in the scene");

    mIndexText->text = std::to_string(itemIndex);
    mItemIndex = itemIndex;

    RectLayout* content = nullptr;
    if (itemData.mMsgType == MsgTypeEnum::Picture) {
        mMsgPic->GetSceneObject().SetActive(true);
        mMsgText->GetSceneObject().SetActive(false);
        mMsgPic->sprite = sprites->GetSpriteByName(itemData.mPicMsgSpriteName);
        // The picture takes its sprite's own size here, before the bubble reads the layout;
        // otherwise a recycled row would measure the previous picture.
        mMsgPic->SetNativeSize();
        content = &mMsgPic->Layout();
    } else {
        mMsgPic->GetSceneObject().SetActive(false);
        mMsgText->GetSceneObject().SetActive(true);
        mMsgText->text = itemData.mSrtMsg;
        // The fitter only refits when asked; the bubble below needs the new size now. Its width comes first
        // (a no-op unless the row's template fits the width), since the height is measured at it.
        if (auto* fitter = mMsgText->GetSceneObject().GetComponent<engine::ContentSizeFitter>()) {
            fitter->SetLayoutHorizontal();
            fitter->SetLayoutVertical();
        }
        content = &mMsgText->Layout();
    }

    // An unknown icon name gives an empty sprite, which still replaces the earlier sender's icon.
    mIcon->sprite = sprites->GetSpriteByName(person->mHeadIcon);
    if (mTimeText)
        mTimeText->text = itemData.mTime;

    RectLayout& bubble = mItemBg->Layout();
    bubble.SetSizeWithCurrentAnchors(Axis::Horizontal, content->Width() + kBubblePadding);
    bubble.SetSizeWithCurrentAnchors(Axis::Vertical, content->Height() + kBubblePadding);

    // Every sender other than the contact gets the user's colour, and the arrow copies it to match
    // its bubble.
    mItemBg->color = person->mId == ChatMsgDataSourceMgr::kContactId ? kContactBubble : kUserBubble;
    mArrow->color = mItemBg->color;

    // Uses the bubble's new height: content 30 high makes a bubble of 50 and the row stays at 75,
    // while content 100 high makes both 120.
    if (auto* row = GetSceneObject().GetComponent<RectLayout>())
        row->SetSizeWithCurrentAnchors(Axis::Vertical, std::max(bubble.Height(), kMinRowHeight));
}

void ListItem4::Reflect(engine::FieldVisitor& v) {
    v.Field("mMsgText", mMsgText);
    v.Field("mMsgPic", mMsgPic);
    v.Field("mIcon", mIcon);
    v.Field("mItemBg", mItemBg);
    v.Field("mArrow", mArrow);
    v.Field("mIndexText", mIndexText);
    v.Field("mItemIndex", mItemIndex);
    v.Field("mTimeText", mTimeText);
}
