#pragma once
// The call the user set up (CallerSettings, rung by CallScheduler): the audio call screen, with the name and
// the photo the settings give (the template's own name and avatar when they give none). Answering, declining
// and ending go exactly as in JOVCallAudioView, back to the menu behind the "Call Audio" interstitial.
// Main thread only.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "screens/JOVCallAudioView.h"

class JOVScheduledCallView : public JOVCallAudioView {
  public:
    // Inspector fields, after the audio call's.
    engine::Ref<engine::TextLabel> callerName;
    engine::Ref<engine::Image> callerPhoto;

    void Init() override;
    // JOVCallAudioView::Show, then the caller's name and photo.
    void Show() override;

    void Reflect(engine::FieldVisitor& v) override;

  private:
    std::string defaultName_;
    engine::Ref<engine::Sprite> defaultPhoto_;
};
