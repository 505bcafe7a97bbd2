/*
 * Links the intro page with the chat and the two calls. Init ties each button to its handler; the
 * chat and call handlers go through the same rewarded placement and change the screen in its
 * callback, while back changes it directly.
 */
#include "screens/JOVMenuView.h"

#include <string_view>

#include "screens/JOVCallAudioView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVOChatView.h"
#include "screens/JVONextView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/ScreenNavigation.h"

namespace {
constexpr std::string_view kPlacement = "Menu";
}  // namespace

void JOVMenuView::Init() {
    const engine::Ref<JOVMenuView> self(this);
    callAudioBtn->onClick.AddListener([self] { self->callAudioBtnClick(); });
    callVideoBtn->onClick.AddListener([self] { self->callVideoBtnClick(); });
    chatBtn->onClick.AddListener([self] { self->chatBtnClick(); });
    backBtn->onClick.AddListener([self] { self->backBtnClick(); });
}

void JOVMenuView::Show() {
    // The call and chat screens stop this player when they are shown, so the backdrop has to be
    // started again here.
    JVOVideoPlayer::Instance->PlayRandomVideo();
    VyrView::Show();
}

void JOVMenuView::callAudioBtnClick() {
    ScreenNavigation::Rewarded(*this, kPlacement,
                               [this] { ScreenNavigation::MoveOn<JOVCallAudioView>(*this); });
}

void JOVMenuView::callVideoBtnClick() {
    ScreenNavigation::Rewarded(*this, kPlacement,
                               [this] { ScreenNavigation::MoveOn<JVOCallVideoView>(*this); });
}

void JOVMenuView::chatBtnClick() {
    ScreenNavigation::Rewarded(*this, kPlacement, [this] { ScreenNavigation::MoveOn<JVOChatView>(*this); });
}

void JOVMenuView::backBtnClick() {
    // JVONextView::nextView keeps its value here; while it is 1, that page's next button leads to
    // this menu again.
    ScreenNavigation::MoveOn<JVONextView>(*this);
}

void JOVMenuView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("chatBtn", chatBtn);
    v.Field("callAudioBtn", callAudioBtn);
    v.Field("callVideoBtn", callVideoBtn);
    v.Field("backBtn", backBtn);
}
