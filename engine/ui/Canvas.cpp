#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectLayout.h"

namespace engine {

float Canvas::ComputeScale(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return 1;
    match = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::ScreenSize() const {
    const Device& device = Runtime::Current().GetDevice();
    return {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

float Canvas::ScaleFactor() const {
    return ComputeScale(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

Rect Canvas::GetCanvasRect() const {
    const Vec2 screen = ScreenSize();
    const float scale = ScaleFactor();
    return {0, 0, screen.x / scale, screen.y / scale};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPixels) const {
    const float scale = ScaleFactor();
    return {screenPixels.x / scale, screenPixels.y / scale};
}

void Canvas::OnCreate() {
    if (!GetSceneObject().GetComponent<RectLayout>())
        GetSceneObject().AddComponent<RectLayout>();
}

void Canvas::Reflect(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
}

}  // namespace engine
