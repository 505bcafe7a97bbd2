/*
 * Starts a background clip on each showing and leads from its one button through an interstitial
 * to the intro screen.
 */
#include "screens/JOVHomeView.h"

#include "screens/JVONextView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/ScreenNavigation.h"

void JOVHomeView::Init() {
    const engine::Ref<JOVHomeView> self(this);
    startBtn->onClick.AddListener([self] { self->StartBtnClick(); });
}

void JOVHomeView::Show() {
    VyrView::Show();
    JVOVideoPlayer::Instance->PlayRandomVideo();
}

void JOVHomeView::StartBtnClick() {
    // Which intro page appears depends on JVONextView's own counter, not on this call.
    ScreenNavigation::Interstitial(*this, "Home", [this] { ScreenNavigation::MoveOn<JVONextView>(*this); });
}

void JOVHomeView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("startBtn", startBtn);
}
