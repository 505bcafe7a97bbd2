/*
 * Keeps one countdown for each tap on a question button and shows the label's object while any
 * countdown is left; taps add to the list, frames drain it and disabling empties it.
 */
#include "screens/ChatTypingIndicator.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

void ChatTypingIndicator::OnCreate() {
    if (chat) {
        const engine::Ref<ChatTypingIndicator> self(this);
        for (const auto& button : chat->buttons) {
            if (button)
                button->onClick.AddListener([self] {
                    self->pending_.push_back(JVOChatView::kAnswerDelay);
                    self->Show();
                });
        }
    }
    Show();
}

void ChatTypingIndicator::OnDisable() {
    pending_.clear();
    Show();
}

void ChatTypingIndicator::OnFrame() {
    // With nothing pending the label is already hidden, by OnCreate or by the Show after the last
    // removal, so idle frames stop here.
    if (pending_.empty())
        return;
    const double dt = engine::Runtime::Current().GetTime().DeltaTime();
    for (double& left : pending_)
        left -= dt;
    // A float's worth of slack, so it hides in the frame the answer's one-second wait ends.
    std::erase_if(pending_, [](double left) { return left <= 1e-6; });
    Show();
}

void ChatTypingIndicator::Show() {
    if (label)
        label->GetSceneObject().SetActive(!pending_.empty());
}
