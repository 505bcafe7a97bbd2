#pragma once
// The root of a user-interface tree. It lays out in its screen area: the device's screen
// (Runtime::GetDevice()) less the safe-area insets (a shown banner's strip), and, when maxAspect is set, no
// wider than that share of its height (centred: a pillarbox, the backdrop shows at the sides). Its rect is
// that area measured in canvas units: the area divided by the scale factor, which maps the reference
// resolution onto the area (MatchWidthOrHeight: matchWidthOrHeight 0 follows the width, 1 the height, values
// between blend the two logarithmically; Expand: the larger canvas of the two, so the reference fits whole
// in both directions). Screen positions (pointer events) are pixels from the bottom-left corner, y up:
// canvas point = (pixels - area corner) / scale. The object that carries a Canvas also carries the tree's
// root RectLayout (added on creation when missing).

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

enum class CanvasScaleMode { MatchWidthOrHeight = 0, Expand = 1 };

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    // The widest the area may be, as width / height; 0 for any shape.
    float maxAspect = 0;
    // Off, the canvas takes the whole screen, under whatever lies over the app.
    bool honourSafeArea = true;
    // Canvases are drawn (and hit) in this order, lowest first; equal orders follow the scene's root order.
    int sortingOrder = 0;

    // Pure arithmetic behind ScaleFactor.
    static float ComputeScale(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    static float ComputeExpandScale(Vec2 screen, Vec2 reference);
    // The pure arithmetic behind ScreenArea.
    static Rect ComputeArea(Vec2 screen, int insetTop, int insetBottom, float maxAspect);
    float ScaleFactor() const;
    Vec2 ScreenSize() const;
    // Where the canvas lies on the screen, in pixels from the bottom-left.
    Rect ScreenArea() const;
    Rect GetCanvasRect() const;
    Vec2 ScreenToCanvas(Vec2 screenPixels) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;

    void Reflect(FieldVisitor& v) override;

  protected:
    void OnCreate() override;
};

}  // namespace engine
