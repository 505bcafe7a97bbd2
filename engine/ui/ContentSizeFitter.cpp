/*
 * Copies the preferred size of the object's Graphic into its RectLayout, one axis at a time; an
 * unconstrained axis or an object without a Graphic is left as it is.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"

namespace engine {

void ContentSizeFitter::Refit() {
    SetLayoutHorizontal();
    SetLayoutVertical();
}

void ContentSizeFitter::SetLayoutHorizontal() {
    if (horizontalFit != FitMode::PreferredSize)
        return;
    auto* graphic = GetSceneObject().GetComponent<Graphic>();
    if (!graphic)
        return;
    float width = graphic->PreferredWidth();
    // A maxWidth of 0 or less sets no cap. With 300, a preferred width of 420 becomes 300 and one
    // of 120 stays.
    if (maxWidth > 0)
        width = std::min(width, maxWidth);
    graphic->Layout().SetSizeWithCurrentAnchors(Axis::Horizontal, width);
}

void ContentSizeFitter::SetLayoutVertical() {
    if (verticalFit != FitMode::PreferredSize)
        return;
    auto* graphic = GetSceneObject().GetComponent<Graphic>();
    if (!graphic)
        return;
    RectLayout& layout = graphic->Layout();
    layout.SetSizeWithCurrentAnchors(Axis::Vertical, graphic->PreferredHeight(layout.Width()));
}

void ContentSizeFitter::Reflect(FieldVisitor& v) {
    v.Field("horizontalFit", horizontalFit);
    v.Field("verticalFit", verticalFit);
    v.Field("maxWidth", maxWidth);
}

}  // namespace engine
