#pragma once
// The part of a chat row (both row templates carry it) that shows one message: a text or a picture inside a
// bubble sized to it, the sender's icon, and the bubble coloured by sender. SetItemData rebinds every part a
// recycled row shows (visibility, sprites, sizes, colours), so nothing of an earlier message survives.
// The text label is expected to carry a ContentSizeFitter for its height (and, with a horizontal fit and a
// maxWidth, for its width: the bubble then fits short text and wraps long text at a column). Main thread
// only.

#include "engine/core/Color32.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "screens/ChatMsg.h"

class ListItem4 : public engine::Component {
  public:
    static constexpr engine::Color32 kContactBubble{160, 231, 90, 255};
    static constexpr engine::Color32 kUserBubble{255, 255, 255, 255};
    // Room around the content inside the bubble, both sides together.
    static constexpr float kBubblePadding = 20;
    static constexpr float kMinRowHeight = 75;

    engine::Ref<engine::TextLabel> mMsgText;
    engine::Ref<engine::Image> mMsgPic;
    engine::Ref<engine::Image> mIcon;
    engine::Ref<engine::Image> mItemBg;
    engine::Ref<engine::Image> mArrow;
    engine::Ref<engine::TextLabel> mIndexText;
    int mItemIndex = -1;
    // Optional: shows the message's time (under the bubble, as a messenger does).
    engine::Ref<engine::TextLabel> mTimeText;

    int ItemIndex() const { return mItemIndex; }

    // The row's one-time set-up; it has none.
    void Init() {}
    // Shows `itemData` as the item at `itemIndex`. NullReferenceError, before anything changes, when the
    // scene has no message store or sprite table, or the store does not know the sender.
    void SetItemData(const ChatMsg& itemData, int itemIndex);

    void Reflect(engine::FieldVisitor& v) override;
};
