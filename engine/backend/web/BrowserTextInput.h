#pragma once
// The phone's keyboard for the app's text fields. A page that is only a canvas gets no on-screen keyboard, so
// the page keeps a hidden <input> (textinput.js) that stands in for the focused TextField: it is focused over
// the field within the tap's own event handler (the only place iOS opens the keyboard for a focus()), and
// what is typed into it comes into the app as the desktop window's SDL text input, backspace and Enter
// events, so it takes the one input path. Each frame's end follows the event system's focus: the input is
// placed over the focused field and given the field's text, and blurred when no field has the focus. Main
// thread only. Usage (the browser loop, after each frame):
//   BrowserTextInput::AfterFrame();

namespace engine::web {

class BrowserTextInput {
  public:
    BrowserTextInput() = delete;
    static void AfterFrame();
};

}  // namespace engine::web
