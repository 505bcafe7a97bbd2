/*
 * Serves both intro pages from one class, with the static nextView choosing where each button
 * leads. Next goes through an interstitial and back goes directly; both show the following screen
 * first, then change the counter if the page changes, and hide this instance last.
 */
#include "screens/JVONextView.h"

#include "screens/JOVHomeView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/ScreenNavigation.h"

void JVONextView::Init() {
    const engine::Ref<JVONextView> self(this);
    nextBtn->onClick.AddListener([self] { self->nextBtnClick(); });
    backBtn->onClick.AddListener([self] { self->backBtnClick(); });
}

void JVONextView::Show() {
    JVOVideoPlayer::Instance->PlayRandomVideo();
    VyrView::Show();
}

void JVONextView::nextBtnClick() {
    // The page is decided when the advertisement is over, not when the button is pressed.
    ScreenNavigation::Interstitial(*this, "Next", [this] {
        if (nextView == 0) {
            ScreenNavigation::ShowNext<JVONextView>(*this);
            // Static, so the instance just shown uses the new value when its buttons are pressed.
            nextView = 1;
        } else {
            ScreenNavigation::ShowNext<JOVMenuView>(*this);
        }
        Hide();
    });
}

void JVONextView::backBtnClick() {
    if (nextView == 0) {
        // The counter stays at 0 here, so the home screen's start button opens the first page
        // again.
        ScreenNavigation::ShowNext<JOVHomeView>(*this);
    } else {
        ScreenNavigation::ShowNext<JVONextView>(*this);
        nextView = 0;
    }
    Hide();
}

void JVONextView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("nextBtn", nextBtn);
    v.Field("backBtn", backBtn);
}
