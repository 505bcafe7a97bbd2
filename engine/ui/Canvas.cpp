/*
 * Places the canvas on the screen and converts points between screen pixels and canvas units.
 * ComputeFit decides both the pixel area and the scale; the size, scale and conversion queries go
 * through CurrentFit, which recomputes them from the device on each call. Nothing is cached, so a
 * changed screen size, inset or setting takes effect at the next query.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectLayout.h"

namespace engine {

float Canvas::ComputeScale(Vec2 screen, Vec2 reference, float match) {
    // A scale of 1 for empty sizes keeps log2 and the callers' divisions by the scale valid.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return 1;
    match = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at
    // match 0.5 give 1, where a plain average gives 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ComputeExpandScale(Vec2 screen, Vec2 reference) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return 1;
    // The smaller ratio keeps the whole reference visible: 1000x1000 over 500x800 gives min(2,
    // 1.25) = 1.25.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

Canvas::Fit Canvas::ComputeFit(Vec2 screen, int insetTop, int insetBottom) const {
    // Insets that would leave nothing are not honoured: a canvas always has some room.
    const float bottom = std::clamp(static_cast<float>(insetBottom), 0.0f, screen.y / 2);
    const float top = std::clamp(static_cast<float>(insetTop), 0.0f, screen.y / 2);
    const Rect room{0, bottom, screen.x, std::max(0.0f, screen.y - bottom - top)};
    Fit fit{room, 1};
    // Trimmed before the scale is computed, since the scale depends on the area's final
    // proportions.
    if (maxAspect > 0 && room.height > 0 && room.width > room.height * maxAspect)
        fit.area.width = std::round(room.height * maxAspect);
    fit.scale = scaleMode == CanvasScaleMode::Expand
                    ? ComputeExpandScale(fit.area.Size(), referenceResolution)
                    : ComputeScale(fit.area.Size(), referenceResolution, matchWidthOrHeight);
    // Raised towards minScale as far as the reference width still fits; the area widens to keep it.
    if (minScale > fit.scale && referenceResolution.x > 0) {
        // With room 1000 wide, reference width 800 and minScale 2, the scale stops at 1.25. The
        // widening below may exceed maxAspect, but never the room.
        fit.scale = std::max(fit.scale, std::min(minScale, room.width / referenceResolution.x));
        fit.area.width =
            std::max(fit.area.width, std::min(room.width, std::round(referenceResolution.x * fit.scale)));
    }
    const float spare = room.width - fit.area.width;
    // Room 1920 and area 1200 leave 720, at least half the area, so the canvas sits flush right;
    // otherwise it is centred.
    const bool beside = besideBackdrop && spare >= fit.area.width / 2;
    fit.area.x = beside ? spare : std::round(spare / 2);
    return fit;
}

Vec2 Canvas::ScreenSize() const {
    const Device& device = Runtime::Current().GetDevice();
    return {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

Canvas::Fit Canvas::CurrentFit() const {
    const Device& device = Runtime::Current().GetDevice();
    return ComputeFit(ScreenSize(), honourSafeArea ? device.insetTop : 0,
                      honourSafeArea ? device.insetBottom : 0);
}

Rect Canvas::ScreenArea() const {
    return CurrentFit().area;
}

float Canvas::ScaleFactor() const {
    return CurrentFit().scale;
}

Rect Canvas::GetCanvasRect() const {
    const Fit fit = CurrentFit();
    return {0, 0, fit.area.width / fit.scale, fit.area.height / fit.scale};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPixels) const {
    const Fit fit = CurrentFit();
    // Exact inverse of CanvasToScreen. Points outside the area are not clamped, so they can come
    // out negative.
    return {(screenPixels.x - fit.area.x) / fit.scale, (screenPixels.y - fit.area.y) / fit.scale};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const {
    const Fit fit = CurrentFit();
    return {fit.area.x + canvasPoint.x * fit.scale, fit.area.y + canvasPoint.y * fit.scale};
}

void Canvas::OnCreate() {
    // An existing layout is kept, so its settings survive.
    if (!GetSceneObject().GetComponent<RectLayout>())
        GetSceneObject().AddComponent<RectLayout>();
}

void Canvas::Reflect(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("scaleMode", scaleMode);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("maxAspect", maxAspect);
    v.Field("minScale", minScale);
    v.Field("besideBackdrop", besideBackdrop);
    v.Field("honourSafeArea", honourSafeArea);
    v.Field("sortingOrder", sortingOrder);
}

}  // namespace engine
