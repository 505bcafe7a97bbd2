#pragma once
// The root of a user-interface tree. Its rect is the whole screen measured in canvas units: the device's
// screen (Runtime::GetDevice()) divided by the scale factor, which maps the reference resolution onto the
// screen (matchWidthOrHeight 0 follows the width, 1 the height, values between blend the two
// logarithmically). Screen positions (pointer events) are pixels from the bottom-left corner, y up: canvas
// point = pixels / scale. The object that carries a Canvas also carries the tree's root RectLayout (added on
// creation when missing).

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    // Canvases are drawn (and hit) in this order, lowest first; equal orders follow the scene's root order.
    int sortingOrder = 0;

    // Pure arithmetic behind ScaleFactor.
    static float ComputeScale(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    float ScaleFactor() const;
    Vec2 ScreenSize() const;
    Rect GetCanvasRect() const;
    Vec2 ScreenToCanvas(Vec2 screenPixels) const;

    void Reflect(FieldVisitor& v) override;

  protected:
    void OnCreate() override;
};

}  // namespace engine
