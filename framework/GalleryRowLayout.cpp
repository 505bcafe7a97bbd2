/*
 * Walks the children in order with a running y that moves down past each row it places.
 */
#include "framework/GalleryRowLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

void GalleryRowLayout::Arrange() {
    const engine::Transform& t = GetTransform();
    float y = -padding;
    for (int i = 0; i < t.ChildCount(); ++i) {
        engine::SceneObject& child = t.GetChild(i)->GetSceneObject();
        auto* layout = child.GetComponent<engine::RectLayout>();
        if (!child.IsActiveSelf() || !layout)
            continue;
        layout->anchoredPosition.y = y;
        // With padding 10, spacing 5 and a first row 100 high, the rows start at -10 and -115.
        y -= layout->Height() + spacing;
    }
}
