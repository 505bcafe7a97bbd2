#pragma once
// Sizes its object to the preferred size of the Graphic on the same object (a text label's wrapped text, an
// image's sprite), per axis. The vertical fit measures at the object's current width, so set the width first.
// It refits when enabled and whenever Refit is called; nothing refits behind the caller's back.
// With maxWidth above 0 the horizontal fit stops there, so wrapping text grows to a column and then wraps.

#include "engine/core/Component.h"

namespace engine {

enum class FitMode { Unconstrained = 0, PreferredSize = 1 };

class ContentSizeFitter : public Component {
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;
    float maxWidth = 0;

    // Applies both fits at once: horizontal first, since the vertical one depends on the width.
    void Refit();
    void SetLayoutHorizontal();
    void SetLayoutVertical();

    void Reflect(FieldVisitor& v) override;

  protected:
    void OnEnable() override { Refit(); }
};

}  // namespace engine
