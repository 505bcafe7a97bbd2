#pragma once
// The loading screen, shown once per run by the entry object's first frame. Each Show starts a new random
// background clip and a step routine that fills the progress bar: once per frame it adds the engine's time
// scale (the factor itself, 1 at normal speed) to a count and shows count / timer; on the first frame the
// count exceeds `timer` the parent shows the home screen and this screen hides. So at normal speed the bar
// takes `timer` frames, and while the time scale is 0 it stands still.
// Main thread only.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "framework/VyrView.h"

class JOVLoadView : public VyrView {
  public:
    // Inspector fields: the progress bar (a filled image) and the count at which loading ends.
    engine::Ref<engine::Image> slider;
    float timer = 0;

    void Init() override {}
    // VyrView::Show, a new random background clip, then the loading routine on this screen.
    void Show() override;

    void Reflect(engine::FieldVisitor& v) override;

  private:
    engine::Routine Loading();
};
