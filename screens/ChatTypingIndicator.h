#pragma once
// "Quirra is typing…" while an answer is pending, as a messenger shows it: each tap on one of the chat's
// question buttons keeps `label`'s object shown for the answer's delay (JVOChatView::kAnswerDelay of scaled
// time), so it hides as the last pending answer arrives. Leaving the chat drops the pending answers, and
// with them the indicator. Put it on an object of the chat screen that stays active; the label's object is
// the one shown and hidden. Main thread only.
// Usage (template):
//   {"type": "ChatTypingIndicator", "fields": {"chat": "", "label": "Typing/Label"}}

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"
#include "screens/JVOChatView.h"

class ChatTypingIndicator : public engine::Component {
  public:
    engine::Ref<JVOChatView> chat;
    engine::Ref<engine::TextLabel> label;

    bool IsShown() const { return !pending_.empty(); }

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("chat", chat);
        v.Field("label", label);
    }

  protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    void Show();

    // Seconds left of each pending answer.
    std::vector<double> pending_;
};
