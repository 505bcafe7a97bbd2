#pragma once
// The menu, the hub of the app: the chat, the audio call and the video call, each behind a rewarded
// advertisement ("Menu"), and back to the intro page (no advertisement), which then acts as the second
// page. Each Show starts a new random background clip, which resumes the backdrop after a call.
// Main thread only.

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "framework/VyrView.h"

class JOVMenuView : public VyrView {
  public:
    // Inspector fields, in this order.
    engine::Ref<engine::Button> chatBtn;
    engine::Ref<engine::Button> callAudioBtn;
    engine::Ref<engine::Button> callVideoBtn;
    engine::Ref<engine::Button> backBtn;

    // Binds callAudioBtn, callVideoBtn, chatBtn and backBtn, in this order, to their handlers.
    void Init() override;
    // A new random background clip, then VyrView::Show.
    void Show() override;
    void callAudioBtnClick();
    void callVideoBtnClick();
    void chatBtnClick();
    void backBtnClick();

    void Reflect(engine::FieldVisitor& v) override;
};
