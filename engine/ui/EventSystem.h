#pragma once
// Routes pointer input to widgets. The backend (or the headless driver) feeds it presses, moves and releases
// in screen pixels (bottom-left origin, y up); a window and the driver both reach it through PointerRouter,
// which gives what lies over the app (an advertisement) its presses first. One pointer gesture at a time: a
// second press while one is held is ignored, and a release of another button than the pressed one is
// ignored. Hits follow drawing order, as UiGeometry::Raycast finds them. From it, the nearest ClickHandler up
// the hierarchy gets a click when press and release find the same one and no drag began; the nearest
// DragHandler gets the drag. Typed text and editing keys go to the one TextInputHandler that has the focus
// (a text field takes it when tapped); a press on anything else takes the focus away before the press is
// handled, and so does the focused component's going inactive. Handlers run at callback boundaries: what
// they throw is logged. Usage:
//   auto* events = EventSystem::Current();
//   events->PointerDown({540, 960}); events->PointerUp({540, 960});   // a tap
//   events->TextInput("Anna"); events->KeyPress(EditKey::Backspace);   // to the focused field

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TextInputHandler.h"

namespace engine {

class Graphic;

class EventSystem : public Component {
  public:
    // Movement in screen pixels before a press turns into a drag.
    float dragThreshold = 10;

    // The first active event system of the current runtime; nullptr when there is none.
    static EventSystem* Current();

    void PointerDown(Vec2 screenPosition, PointerButton button = PointerButton::Left);
    void PointerMove(Vec2 screenPosition);
    void PointerUp(Vec2 screenPosition, PointerButton button = PointerButton::Left);
    // Press and release at one point.
    void Tap(Vec2 screenPosition) {
        PointerDown(screenPosition);
        PointerUp(screenPosition);
    }

    // To the focused text input handler; nothing when none has the focus.
    void TextInput(std::string_view utf8);
    void KeyPress(EditKey key);
    // Gives the focus to `handler`, a component that implements TextInputHandler (nullptr: to none). The one
    // that loses it hears so first.
    void SetFocus(Component* handler);
    // The component with the focus, or nullptr.
    Component* Focused() const;

    // The topmost hit widget at a screen point, or nullptr.
    Graphic* Raycast(Vec2 screenPosition) const;
    bool IsPressed() const { return pressed_; }
    bool IsDragging() const { return dragging_; }

    void Reflect(FieldVisitor& v) override { v.Field("dragThreshold", dragThreshold); }

  protected:
    void OnDisable() override;

  private:
    void Cancel();
    TextInputHandler* FocusedHandler() const;

    bool pressed_ = false;
    bool dragging_ = false;
    PointerEventData data_;
    Ref<Component> clickTarget_;
    Ref<Component> dragTarget_;
    Ref<Component> focused_;
};

}  // namespace engine
