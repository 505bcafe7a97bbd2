#pragma once
// The simulated audio call. Two states, driven by this code; their layouts are switched by the editor data
// of the two event lists:
//   incoming  Show: background video stopped, ringClip set as audioSource's clip (not played here: the
//             ring tone is started by the source's own settings or by OnBeginCall's listeners), OnBeginCall
//   in call   start button: callClip played once on audioSource, over whatever it plays; OnStartCall
// The handlers keep no call state: pressing start again repeats the in-call steps. Stop and cancel ask for
// an interstitial ("Call Audio") and return to the menu; hiding deactivates the screen, which silences its
// sources. Main thread only.

#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventList.h"
#include "framework/VyrView.h"

class JOVCallAudioView : public VyrView {
  public:
    // Inspector fields, in this order.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> ringClip;
    engine::Ref<engine::AudioClip> callClip;
    engine::Ref<engine::Button> stopCallBtn;
    engine::Ref<engine::Button> startCallBtn;
    engine::Ref<engine::Button> cancleCallBtn;
    // Invoked each time the screen is shown, after the ring clip is set.
    engine::EventList OnBeginCall;
    // Invoked when the call starts.
    engine::EventList OnStartCall;

    // Binds startCallBtn, stopCallBtn and cancleCallBtn, in this order, to their handlers.
    void Init() override;
    // Stops the background video, VyrView::Show, sets the ring clip, invokes OnBeginCall.
    void Show() override;
    void startCallBtnClick();
    void stopCallBtnClick();
    void cancleCallBtnClick();

    void Reflect(engine::FieldVisitor& v) override;

  private:
    void EndCall();
};
