#pragma once
// A helper of the Gallery scene's templates: stacks the active children of its scene object in rows, top
// down, each frame, so that copies added at run time (the daily reward cells) fall into place. Each child is
// expected to be anchored and pivoted at the top; only its anchored y position is set: -padding for the
// first, then each next one `spacing` below the previous one's height. Children without a RectLayout are
// skipped. Main thread only.

#include "engine/core/Component.h"

class GalleryRowLayout : public engine::Component {
  public:
    // Inspector fields, in canvas units.
    float spacing = 0;
    float padding = 0;

    void Arrange();

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("spacing", spacing);
        v.Field("padding", padding);
    }

  protected:
    void OnFrame() override { Arrange(); }
};
