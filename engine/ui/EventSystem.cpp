/*
 * Turns raw pointer and key input into calls on components. A press picks a click target and a
 * drag target separately and holds both until the release; once movement has begun a drag, the
 * click target gets nothing. The handlers of a gesture share data_ by reference. The focus is kept
 * apart from the gesture and outlasts it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

namespace {

template <class Handler>
Component* NearestHandler(const Graphic* hit) {
    return hit ? UiGeometry::NearestHandler<Handler>(hit->GetSceneObject()) : nullptr;
}

// The cast is not checked, so the target must have been picked by NearestHandler with the same
// Handler type. An unset target is skipped.
template <class Handler, class F>
void Send(const Ref<Component>& target, F&& f) {
    if (!target)
        return;
    auto* handler = dynamic_cast<Handler*>(target.Get());
    Runtime::Current().Guard([&] { f(*handler); });
}

}  // namespace

EventSystem* EventSystem::Current() {
    if (!Runtime::HasCurrent())
        return nullptr;
    return Runtime::Current().FindFirst<EventSystem>();
}

Graphic* EventSystem::Raycast(Vec2 screenPosition) const {
    return UiGeometry::Raycast(Runtime::Current(), screenPosition);
}

void EventSystem::PointerDown(Vec2 screenPosition, PointerButton button) {
    if (pressed_)
        return;
    pressed_ = true;
    dragging_ = false;
    data_ = PointerEventData{button, screenPosition, screenPosition, {}};
    Graphic* hit = Raycast(screenPosition);
    // The two searches can end at different components: with a button inside a scroll view, the
    // button gets the tap and the scroll view the drag.
    clickTarget_ = NearestHandler<ClickHandler>(hit);
    dragTarget_ = NearestHandler<DragHandler>(hit);
    // Leaving a field ends its edit before whatever was pressed acts (a Save button reads the finished text).
    if (focused_ && focused_.Get() != clickTarget_.Get())
        SetFocus(nullptr);
    Send<DragHandler>(dragTarget_, [this](DragHandler& h) { h.OnPotentialDrag(data_); });
}

void EventSystem::PointerMove(Vec2 screenPosition) {
    if (!pressed_)
        return;
    // The delta needs the previous position, so it is taken before that is overwritten.
    data_.delta = screenPosition - data_.position;
    data_.position = screenPosition;
    // Measured from the press point, so small steps add up. At a threshold of 10, being (6, 8)
    // away starts a drag and (6, 7) does not. Without a drag target no drag begins, and a release
    // over the pressed handler is a click however far the pointer went.
    if (!dragging_ && dragTarget_ && (screenPosition - data_.pressPosition).Length() >= dragThreshold) {
        // Set before the handler runs, so a throwing OnBeginDrag is still followed by OnDrag and
        // OnEndDrag.
        dragging_ = true;
        Send<DragHandler>(dragTarget_, [this](DragHandler& h) { h.OnBeginDrag(data_); });
    }
    if (dragging_)
        Send<DragHandler>(dragTarget_, [this](DragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vec2 screenPosition, PointerButton button) {
    if (!pressed_ || button != data_.button)
        return;
    data_.delta = screenPosition - data_.position;
    data_.position = screenPosition;
    if (dragging_) {
        Send<DragHandler>(dragTarget_, [this](DragHandler& h) { h.OnEndDrag(data_); });
    } else if (clickTarget_) {
        // Searched afresh at the release point: sliding off the handler gives no click, sliding
        // back onto it does.
        Component* releasedOn = NearestHandler<ClickHandler>(Raycast(screenPosition));
        if (releasedOn == clickTarget_.Get()) {
            Send<ClickHandler>(clickTarget_, [this](ClickHandler& h) { h.OnPointerClick(data_); });
        }
    }
    // Cleared only after the handlers have run, so a PointerDown made from inside one is still
    // ignored.
    pressed_ = false;
    dragging_ = false;
    clickTarget_.Reset();
    dragTarget_.Reset();
}

void EventSystem::TextInput(std::string_view utf8) {
    if (TextInputHandler* handler = FocusedHandler())
        Runtime::Current().Guard([&] { handler->OnTextInput(utf8); });
}

void EventSystem::KeyPress(EditKey key) {
    if (TextInputHandler* handler = FocusedHandler())
        Runtime::Current().Guard([&] { handler->OnEditKey(key); });
}

void EventSystem::SetFocus(Component* handler) {
    // A component that takes no text input counts as nullptr, so passing one clears the focus.
    if (handler && !dynamic_cast<TextInputHandler*>(handler))
        handler = nullptr;
    if (focused_.Get() == handler)
        return;
    if (auto* old = dynamic_cast<TextInputHandler*>(focused_.Get())) {
        // Cleared before the old handler is told, so Focused() already returns nullptr inside its
        // OnFocusChanged(false).
        focused_.Reset();
        Runtime::Current().Guard([&] { old->OnFocusChanged(false); });
    }
    focused_ = Ref<Component>(handler);
    if (auto* now = dynamic_cast<TextInputHandler*>(handler))
        Runtime::Current().Guard([&] { now->OnFocusChanged(true); });
}

Component* EventSystem::Focused() const {
    return FocusedHandler() ? focused_.Get() : nullptr;
}

TextInputHandler* EventSystem::FocusedHandler() const {
    // Tested at each use; the stored reference stays set while its component is inactive.
    if (!focused_ || !focused_->IsActiveAndEnabled())
        return nullptr;
    return dynamic_cast<TextInputHandler*>(focused_.Get());
}

void EventSystem::OnDisable() {
    Cancel();
    SetFocus(nullptr);
}

// Ends a gesture without a click. A drag that has begun still gets its OnEndDrag, with the last
// known position, so begin and end stay paired.
void EventSystem::Cancel() {
    if (dragging_)
        Send<DragHandler>(dragTarget_, [this](DragHandler& h) { h.OnEndDrag(data_); });
    pressed_ = false;
    dragging_ = false;
    clickTarget_.Reset();
    dragTarget_.Reset();
}

}  // namespace engine
