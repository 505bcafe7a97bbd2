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

float Canvas::ComputeExpandScale(Vec2 screen, Vec2 reference) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return 1;
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

Rect Canvas::ComputeArea(Vec2 screen, int insetTop, int insetBottom, float maxAspect) {
    // Insets that would leave nothing are not honoured: a canvas always has some room.
    const float bottom = std::clamp(static_cast<float>(insetBottom), 0.0f, screen.y / 2);
    const float top = std::clamp(static_cast<float>(insetTop), 0.0f, screen.y / 2);
    Rect area{0, bottom, screen.x, std::max(0.0f, screen.y - bottom - top)};
    if (maxAspect > 0 && area.height > 0 && area.width > area.height * maxAspect) {
        const float width = std::round(area.height * maxAspect);
        area.x = std::round((area.width - width) / 2);
        area.width = width;
    }
    return area;
}

Vec2 Canvas::ScreenSize() const {
    const Device& device = Runtime::Current().GetDevice();
    return {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

Rect Canvas::ScreenArea() const {
    const Device& device = Runtime::Current().GetDevice();
    return ComputeArea(ScreenSize(), honourSafeArea ? device.insetTop : 0,
                       honourSafeArea ? device.insetBottom : 0, maxAspect);
}

float Canvas::ScaleFactor() const {
    const Vec2 area = ScreenArea().Size();
    return scaleMode == CanvasScaleMode::Expand ? ComputeExpandScale(area, referenceResolution)
                                                : ComputeScale(area, referenceResolution, matchWidthOrHeight);
}

Rect Canvas::GetCanvasRect() const {
    const Vec2 area = ScreenArea().Size();
    const float scale = ScaleFactor();
    return {0, 0, area.x / scale, area.y / scale};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPixels) const {
    const Rect area = ScreenArea();
    const float scale = ScaleFactor();
    return {(screenPixels.x - area.x) / scale, (screenPixels.y - area.y) / scale};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const {
    const Rect area = ScreenArea();
    const float scale = ScaleFactor();
    return {area.x + canvasPoint.x * scale, area.y + canvasPoint.y * scale};
}

void Canvas::OnCreate() {
    if (!GetSceneObject().GetComponent<RectLayout>())
        GetSceneObject().AddComponent<RectLayout>();
}

void Canvas::Reflect(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("scaleMode", scaleMode);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("maxAspect", maxAspect);
    v.Field("honourSafeArea", honourSafeArea);
    v.Field("sortingOrder", sortingOrder);
}

}  // namespace engine
