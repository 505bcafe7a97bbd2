#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <optional>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"

namespace engine {

namespace {

std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Pre-order walk of the active part of a tree; the last hit is the one drawn on top.
void Collect(const SceneObject& o, Vec2 point, std::optional<Rect> clip, Graphic*& hit) {
    if (!o.IsActiveInHierarchy())
        return;
    if (o.GetComponent<RectMask>()) {
        if (auto* layout = o.GetComponent<RectLayout>()) {
            const Rect own = layout->GetRect();
            const auto clipped = clip ? Intersect(*clip, own) : std::optional<Rect>(own);
            if (!clipped)
                return;
            clip = clipped;
        }
    }
    if (!clip || clip->Contains(point)) {
        for (Graphic* g : o.GetComponents<Graphic>()) {
            if (g->raycastTarget && g->IsActiveAndEnabled() && g->GetRect().Contains(point))
                hit = g;
        }
    }
    const Transform& t = o.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        Collect(t.GetChild(i)->GetSceneObject(), point, clip, hit);
}

template <class Handler>
Component* NearestHandler(const SceneObject* from) {
    for (const SceneObject* o = from; o;) {
        for (const auto& c : o->Components()) {
            if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
                return c.get();
        }
        Transform* parent = o->GetTransform().GetParent();
        o = parent ? &parent->GetSceneObject() : nullptr;
    }
    return nullptr;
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
    std::vector<Canvas*> canvases;
    for (SceneObject* root : Runtime::Current().Roots()) {
        for (Canvas* c : root->GetComponentsInChildren<Canvas>()) {
            // A canvas inside another is walked as part of the outer one.
            Transform* parent = c->GetTransform().GetParent();
            if (c->IsActiveAndEnabled() &&
                (!parent || !parent->GetSceneObject().GetComponentInParent<Canvas>())) {
                canvases.push_back(c);
            }
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Graphic* hit = nullptr;
    for (Canvas* canvas : canvases) {
        Graphic* inThis = nullptr;
        Collect(canvas->GetSceneObject(), canvas->ScreenToCanvas(screenPosition), std::nullopt, inThis);
        if (inThis)
            hit = inThis;
    }
    return hit;
}

void EventSystem::PointerDown(Vec2 screenPosition, PointerButton button) {
    if (pressed_)
        return;
    pressed_ = true;
    dragging_ = false;
    data_ = PointerEventData{button, screenPosition, screenPosition, {}};
    Graphic* hit = Raycast(screenPosition);
    const SceneObject* from = hit ? &hit->GetSceneObject() : nullptr;
    clickTarget_ = NearestHandler<ClickHandler>(from);
    dragTarget_ = NearestHandler<DragHandler>(from);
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
        Graphic* hit = Raycast(screenPosition);
        Component* releasedOn = NearestHandler<ClickHandler>(hit ? &hit->GetSceneObject() : nullptr);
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
