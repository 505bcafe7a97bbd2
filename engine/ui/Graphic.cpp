/*
 * Ties a widget to its object's RectLayout, looked up at each use and added when absent, so even
 * the const accessors may add a component.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectLayout.h"

namespace engine {

RectLayout& Graphic::Layout() const {
    if (auto* layout = GetSceneObject().GetComponent<RectLayout>())
        return *layout;
    return GetSceneObject().AddComponent<RectLayout>();
}

Rect Graphic::GetRect() const {
    return Layout().GetRect();
}

void Graphic::OnCreate() {
    // Called for its side effect: the layout exists from creation on.
    Layout();
}

void Graphic::Reflect(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
