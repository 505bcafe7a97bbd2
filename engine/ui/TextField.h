#pragma once
// A one-line text entry: a tap gives it the focus (see EventSystem), typed UTF-8 is added at its end and
// backspace takes the last character away; Enter or losing the focus ends the edit (onEndEdit). It keeps at
// most `maxLength` characters (code points, 1 .. limits::kTextFieldChars); what would go past that, control
// characters and ill-formed UTF-8 are dropped, whether typed or set.
// Parts, any of which may be left empty: `textLabel` shows the text (its tail, after "…", when the whole is
// wider than the label), `placeholder` shows while the text is empty, `caret` blinks after the text while
// the field has the focus. Put an Image on the field's own object: it takes the tap. Main thread only.
// Usage (template):
//   {"type": "engine.TextField", "fields": {"textLabel": "Text", "placeholder": "Hint", "caret": "Caret",
//                                           "maxLength": 24}}

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/EventList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextInputHandler.h"
#include "engine/ui/TextLabel.h"

namespace engine {

class TextField : public Component, public ClickHandler, public TextInputHandler {
  public:
    Ref<TextLabel> textLabel;
    Ref<TextLabel> placeholder;
    Ref<Graphic> caret;
    int maxLength = 64;
    // Invoked when an edit ends: Enter, or the focus went elsewhere.
    EventList onEndEdit;

    const std::string& Text() const { return text_; }
    // Replaces the text with what of `utf8` it may hold.
    void SetText(std::string_view utf8);
    // The limit in force: maxLength held to 1 .. limits::kTextFieldChars.
    int MaxLength() const;
    bool IsFocused() const { return focused_; }
    // Takes the focus from the current event system (nothing without one).
    void Focus();

    void OnPointerClick(PointerEventData&) override { Focus(); }
    void OnTextInput(std::string_view utf8) override;
    void OnEditKey(EditKey key) override;
    void OnFocusChanged(bool focused) override;

    void Reflect(FieldVisitor& v) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    // Shows the text (or the placeholder) and places the caret after it.
    void Refresh();
    // The end of the text that fits in `width` at the label's font and size, after "…" when cut.
    std::string Fitting(float width);
    void PlaceCaret(float textWidth);
    void ShowCaret(bool shown);

    std::string text_;
    bool focused_ = false;
    // Game time (unscaled) since the caret last came on: it shows for half a second, hides for half.
    double blink_ = 0;
    float laidOutWidth_ = -1;
};

}  // namespace engine
