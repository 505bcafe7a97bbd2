#include "engine/ui/ContentSizeFitter.h"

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
    graphic->Layout().SetSizeWithCurrentAnchors(Axis::Horizontal, graphic->PreferredWidth());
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
}

}  // namespace engine
