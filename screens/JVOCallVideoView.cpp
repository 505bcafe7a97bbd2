/*
 * Runs a simulated video call with the shared background player as the caller's picture. Show sets
 * the incoming state, the start button brings up the picture and mutes the audio source, and both
 * end buttons share one way back to the menu.
 */
#include "screens/JVOCallVideoView.h"

#include "screens/JOVMenuView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/ScreenNavigation.h"

void JVOCallVideoView::Init() {
    const engine::Ref<JVOCallVideoView> self(this);
    startCallBtn->onClick.AddListener([self] { self->startCallBtnClick(); });
    stopCallBtn->onClick.AddListener([self] { self->stopCallBtnClick(); });
    cancleCallBtn->onClick.AddListener([self] { self->cancleCallBtnClick(); });
}

void JVOCallVideoView::Show() {
    JVOVideoPlayer::Instance->StopVideo();
    VyrView::Show();
    // A reused instance may still be muted from an earlier call that was answered.
    audioSource->SetMute(false);
    OnBeginCall.Invoke();
}

void JVOCallVideoView::startCallBtnClick() {
    JVOVideoPlayer::Instance->PlayRandomVideo();
    audioSource->SetMute(true);
    OnStartCall.Invoke();
}

void JVOCallVideoView::stopCallBtnClick() {
    EndCall();
}

void JVOCallVideoView::cancleCallBtnClick() {
    EndCall();
}

void JVOCallVideoView::EndCall() {
    // The menu starts another clip when it is shown, so the player is not stopped here.
    ScreenNavigation::Interstitial(*this, "Call Video",
                                   [this] { ScreenNavigation::MoveOn<JOVMenuView>(*this); });
}

void JVOCallVideoView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("audioSource", audioSource);
    v.Field("stopCallBtn", stopCallBtn);
    v.Field("startCallBtn", startCallBtn);
    v.Field("cancleCallBtn", cancleCallBtn);
    v.Field("OnBeginCall", OnBeginCall);
    v.Field("OnStartCall", OnStartCall);
}
