#pragma once
// The home screen: one start button, which asks for an interstitial ("Home") and then leads to the first
// intro page. Each Show starts a new random background clip. Main thread only.

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "framework/VyrView.h"

class JOVHomeView : public VyrView {
  public:
    // Inspector field.
    engine::Ref<engine::Button> startBtn;

    // Binds startBtn to StartBtnClick.
    void Init() override;
    // VyrView::Show, then a new random background clip.
    void Show() override;
    void StartBtnClick();

    void Reflect(engine::FieldVisitor& v) override;
};
