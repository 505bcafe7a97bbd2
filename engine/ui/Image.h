#pragma once
// Draws a sprite tinted by its colour. A filled image shows only fillAmount (0..1) of itself, from the left
// (horizontal) or the bottom (vertical): progress bars. A sprite with border insets is drawn in nine patches
// over the whole rect (over the filled part for a filled image), so its corners keep their shape.

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };

class Image : public Graphic {
  public:
    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;

    float GetFillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // The part of the rect that is drawn: all of it unless filled.
    Rect GetFilledRect() const;
    // The same part of a given rect (the image's placed rect).
    Rect FilledPart(Rect rect) const;

    // Sizes the object to its sprite's pixel size (anchors kept); nothing without a sprite.
    void SetNativeSize();

    float PreferredWidth() override;
    float PreferredHeight(float width) override;
    void Reflect(FieldVisitor& v) override;

  private:
    float fillAmount_ = 1;
};

}  // namespace engine
