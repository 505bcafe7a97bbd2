/*
 * Runs a simulated audio call: Init binds the buttons to their handlers, Show puts the screen in
 * its incoming state, and the stop and cancel buttons share one way out through EndCall.
 */
#include "screens/JOVCallAudioView.h"

#include "screens/JOVMenuView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/ScreenNavigation.h"

void JOVCallAudioView::Init() {
    const engine::Ref<JOVCallAudioView> self(this);
    startCallBtn->onClick.AddListener([self] { self->startCallBtnClick(); });
    stopCallBtn->onClick.AddListener([self] { self->stopCallBtnClick(); });
    cancleCallBtn->onClick.AddListener([self] { self->cancleCallBtnClick(); });
}

void JOVCallAudioView::Show() {
    JVOVideoPlayer::Instance->StopVideo();
    VyrView::Show();
    // Set before OnBeginCall is invoked, so a listener that plays the source gets the ring tone.
    audioSource->SetClip(ringClip);
    OnBeginCall.Invoke();
}

void JOVCallAudioView::startCallBtnClick() {
    audioSource->PlayOneShot(callClip);
    OnStartCall.Invoke();
}

void JOVCallAudioView::stopCallBtnClick() {
    EndCall();
}

void JOVCallAudioView::cancleCallBtnClick() {
    EndCall();
}

void JOVCallAudioView::EndCall() {
    // The move to the menu sits in the callback, so it waits until the advertisement step is over.
    ScreenNavigation::Interstitial(*this, "Call Audio",
                                   [this] { ScreenNavigation::MoveOn<JOVMenuView>(*this); });
}

void JOVCallAudioView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("audioSource", audioSource);
    v.Field("ringClip", ringClip);
    v.Field("callClip", callClip);
    v.Field("stopCallBtn", stopCallBtn);
    v.Field("startCallBtn", startCallBtn);
    v.Field("cancleCallBtn", cancleCallBtn);
    v.Field("OnBeginCall", OnBeginCall);
    v.Field("OnStartCall", OnStartCall);
}
