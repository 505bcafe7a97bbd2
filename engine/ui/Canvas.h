#pragma once
// The root of a user-interface tree. It lays out in its screen area: the device's screen
// (Runtime::GetDevice()) less the safe-area insets (a shown banner's strip), and, when maxAspect is set, no
// wider than that share of its height (centred: a pillarbox, the backdrop shows at the sides). Its rect is
// that area measured in canvas units: the area divided by the scale factor, which maps the reference
// resolution onto the area (MatchWidthOrHeight: matchWidthOrHeight 0 follows the width, 1 the height, values
// between blend the two logarithmically; Expand: the larger canvas of the two, so the reference fits whole
// in both directions). A minScale keeps small windows legible: the canvas is never scaled below it (so it
// gets fewer units than the reference along the height, and its screens lay out in them with their anchors),
// nor above the width's own fit (it keeps at least the reference width), the area then widening past
// maxAspect as far as the screen allows. With besideBackdrop, an area that leaves a wide enough part of the
// screen free (at least half its own width) sits at the right edge instead of the centre, so that the picture
// behind the app has the rest to itself (UiGeometry::BackdropArea). Screen positions (pointer events) are
// pixels from the bottom-left corner, y up: canvas point = (pixels - area corner) / scale. The object that
// carries a Canvas also carries the tree's root RectLayout (added on creation when missing).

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
    // The least scale (pixels per canvas unit); 0 for none.
    float minScale = 0;
    // On, a narrowed area moves to the right edge when the screen has room for the backdrop beside it.
    bool besideBackdrop = false;
    // Off, the canvas takes the whole screen, under whatever lies over the app.
    bool honourSafeArea = true;
    // Canvases are drawn (and hit) in this order, lowest first; equal orders follow the scene's root order.
    int sortingOrder = 0;

    // Where a canvas lies on the screen and the scale it is drawn at.
    struct Fit {
        Rect area;
        float scale = 1;
    };
    // Pure arithmetic behind ScaleFactor and ScreenArea.
    static float ComputeScale(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    static float ComputeExpandScale(Vec2 screen, Vec2 reference);
    Fit ComputeFit(Vec2 screen, int insetTop, int insetBottom) const;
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

  private:
    Fit CurrentFit() const;
};

}  // namespace engine
