#pragma once
// Translates the chat's prepared exchanges once, in its creation step: each question and answer of
// `chat`'s chatSentences is taken as a key for VyrLocalizationSystem::GetText, as VyrTextLocalization does
// for a label (the question buttons' labels carry one of those, with the same keys). Main thread only.
// Usage (template):
//   {"type": "ChatSentencesLocalization", "fields": {"chat": ""}}

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "screens/JVOChatView.h"

class ChatSentencesLocalization : public engine::Component {
  public:
    engine::Ref<JVOChatView> chat;

    void Reflect(engine::FieldVisitor& v) override { v.Field("chat", chat); }

  protected:
    void OnCreate() override;
};
