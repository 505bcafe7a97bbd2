#pragma once
// One prepared exchange of the chat: the user's question and the contact's answer.

#include <string>

#include "engine/core/FieldVisitor.h"

class ChatSentence {
  public:
    // The question, shown as the user's message.
    std::string User;
    // The contact's answer.
    std::string Bot;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("User", User);
        v.Field("Bot", Bot);
    }
};
