#pragma once
// The simulated video call. Two states, driven by this code; their layouts are switched by the editor data
// of the two event lists:
//   incoming  Show: background video stopped, audioSource unmuted, OnBeginCall
//   in call   start button: a new random clip on the background player (the caller's picture, drawn behind
//             the screens), audioSource muted, OnStartCall
// The handlers keep no call state: pressing start again repeats the in-call steps; the next Show unmutes
// again. Stop and cancel ask for an interstitial ("Call Video") and return to the menu. Main thread only.

#include "engine/core/Ref.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventList.h"
#include "framework/VyrView.h"

class JVOCallVideoView : public VyrView {
  public:
    // Inspector fields, in this order.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Button> stopCallBtn;
    engine::Ref<engine::Button> startCallBtn;
    engine::Ref<engine::Button> cancleCallBtn;
    // Invoked each time the screen is shown.
    engine::EventList OnBeginCall;
    // Invoked when the call starts.
    engine::EventList OnStartCall;

    // Binds startCallBtn, stopCallBtn and cancleCallBtn, in this order, to their handlers.
    void Init() override;
    // Stops the background video, VyrView::Show, unmutes audioSource, invokes OnBeginCall.
    void Show() override;
    void startCallBtnClick();
    void stopCallBtnClick();
    void cancleCallBtnClick();

    void Reflect(engine::FieldVisitor& v) override;

  private:
    void EndCall();
};
