/*
 * Computes rects on request by walking up the parents: GetRect places the object in GetParentRect,
 * which asks the nearest ancestor with a layout, until an object with its own Canvas ends the
 * chain with the canvas's rect.
 */
#include "engine/ui/RectLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

// In a parent of 400 x 300 at the origin, with anchors and pivot at 0.5, position (10, 0) and
// delta (200, 80), the pivot lands at (210, 150) and the rect is (110, 110, 200, 80).
Rect RectLayout::Compute(const Rect& parent, Vec2 aMin, Vec2 aMax, Vec2 pv, Vec2 position, Vec2 delta) {
    const Vec2 cornerMin{parent.x + parent.width * aMin.x, parent.y + parent.height * aMin.y};
    const Vec2 cornerMax{parent.x + parent.width * aMax.x, parent.y + parent.height * aMax.y};
    const Vec2 size{cornerMax.x - cornerMin.x + delta.x, cornerMax.y - cornerMin.y + delta.y};
    // The pivot sits at the same fraction between the anchor corners, moved by the anchored position.
    const Vec2 pivotAt{cornerMin.x + (cornerMax.x - cornerMin.x) * pv.x + position.x,
                       cornerMin.y + (cornerMax.y - cornerMin.y) * pv.y + position.y};
    return {pivotAt.x - size.x * pv.x, pivotAt.y - size.y * pv.y, size.x, size.y};
}

Rect RectLayout::PlaceIn(const Rect& parent) const {
    Rect rect = Compute(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    if (widthFromHeight > 0) {
        const float width = rect.height * widthFromHeight;
        // Shifts x so the pivot stays put: narrowing 100 to 60 about 0.5 moves x by 20.
        rect.x += (rect.width - width) * pivot.x;
        rect.width = width;
    }
    return rect;
}

Rect RectLayout::GetParentRect() const {
    for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        if (auto* layout = t->GetSceneObject().GetComponent<RectLayout>())
            return layout->GetRect();
    }
    return {};
}

// Finding no canvas is remembered too, so a null canvas_ is a valid cached answer.
const Canvas* RectLayout::OwnCanvas() const {
    const SceneObject& object = GetSceneObject();
    if (canvasFoundAt_ != object.ComponentsVersion() + 1 || (canvas_ && !canvas_->IsAlive())) {
        canvas_ = object.GetComponent<Canvas>();
        canvasFoundAt_ = object.ComponentsVersion() + 1;
    }
    return canvas_;
}

Rect RectLayout::GetRect() const {
    if (const Canvas* canvas = OwnCanvas())
        return canvas->GetCanvasRect();
    return PlaceIn(GetParentRect());
}

// Anchors spanning a parent 500 high already give 500, so a size of 800 sets sizeDelta.y to 300.
void RectLayout::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parent = GetParentRect();
    if (axis == Axis::Horizontal) {
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
    }
}

void RectLayout::Reflect(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
    v.Field("widthFromHeight", widthFromHeight);
}

}  // namespace engine
