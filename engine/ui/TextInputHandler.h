#pragma once
// Implemented by components that take typed text (TextField). The event system gives the focus to one at a
// time; typed text and editing keys go to that one only, and a press anywhere but on it takes the focus away.

#include <string_view>

namespace engine {

enum class EditKey { Backspace = 0, Enter = 1 };

class TextInputHandler {
  public:
    virtual ~TextInputHandler() = default;
    // UTF-8 as the keyboard (or the driver) gave it; the handler keeps what it can take.
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnEditKey(EditKey key) = 0;
    virtual void OnFocusChanged(bool focused) = 0;
};

}  // namespace engine
