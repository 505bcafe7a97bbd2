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
    clickTarget_ = NearestHandler<ClickHandler>(hit);
    dragTarget_ = NearestHandler<DragHandler>(hit);
    Send<DragHandler>(dragTarget_, [this](DragHandler& h) { h.OnPotentialDrag(data_); });
}

void EventSystem::PointerMove(Vec2 screenPosition) {
    if (!pressed_)
        return;
    data_.delta = screenPosition - data_.position;
    data_.position = screenPosition;
    if (!dragging_ && dragTarget_ && (screenPosition - data_.pressPosition).Length() >= dragThreshold) {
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
        Component* releasedOn = NearestHandler<ClickHandler>(Raycast(screenPosition));
        if (releasedOn == clickTarget_.Get()) {
            Send<ClickHandler>(clickTarget_, [this](ClickHandler& h) { h.OnPointerClick(data_); });
        }
    }
    pressed_ = false;
    dragging_ = false;
    clickTarget_.Reset();
    dragTarget_.Reset();
}

void EventSystem::OnDisable() {
    Cancel();
}

void EventSystem::Cancel() {
    if (dragging_)
        Send<DragHandler>(dragTarget_, [this](DragHandler& h) { h.OnEndDrag(data_); });
    pressed_ = false;
    dragging_ = false;
    clickTarget_.Reset();
    dragTarget_.Reset();
}

}  // namespace engine
