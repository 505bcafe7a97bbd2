/*
 * Plays out a scripted conversation. Init turns each question button's object name into an id, and
 * that id picks both the button to hide and the sentence pair to use. Callback appends the user's
 * line and starts IEBotChat, which waits and then appends the answer. Each answer runs in its own
 * routine with its own id, so answers can overlap.
 */
#include "screens/JVOChatView.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/ScreenNavigation.h"

using engine::Ref;

namespace {

// The whole text as a decimal number, or false.
bool ParseDecimal(const std::string& text, int& value) {
    // std::from_chars accepts a leading minus but no plus sign or spaces. Requiring ptr to reach
    // the end rejects trailing text, so "12" gives 12 and "12a" fails; a number too large for int
    // fails through ec.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

void JVOChatView::Init() {
    for (const Ref<engine::Button>& button : buttons) {
        int id = 0;
        // The id comes from the object's name, not its place in the list, so reordering the list
        // without renaming the objects makes a tap hide a different button.
        const std::string& name = button->GetSceneObject().GetName();
        if (!ParseDecimal(name, id)) {
            engine::Runtime::Current().GetLog().Warning("the chat question button '" + name +
                                                        "' is not named with a number; it does nothing");
            continue;
        }
        button->onClick.AddListener([this, id] { Callback(id); });
    }
    ResetBtn->onClick.AddListener([this] { ResetBtnOnclick(); });
    callAudioBtn->onClick.AddListener([this] { callAudioBtnClick(); });
    callVideoBtn->onClick.AddListener([this] { callVideoBtnClick(); });
    backBtn->onClick.AddListener([this] { backBtnClick(); });
}

void JVOChatView::Show() {
    // The menu starts a clip again when the user goes back to it.
    JVOVideoPlayer::Instance->StopVideo();
    VyrView::Show();
}

void JVOChatView::Callback(int id) {
    // Ids come from object names, so "-1" or a number past the end of either list can arrive here.
    if (id < 0 || id >= static_cast<int>(buttons.size()) || id >= static_cast<int>(chatSentences.size())) {
        throw engine::ArgumentError("the chat has no question " + std::to_string(id));
    }
    const std::size_t at = static_cast<std::size_t>(id);
    // A hidden button cannot be tapped, so a question is asked once until the reset brings it
    // back.
    buttons[at]->GetSceneObject().SetActive(false);
    chatMsgList->OnAppendMsgBtnClicked(ChatMsgDataSourceMgr::kUserId, chatSentences[at].User);
    StartRoutine(IEBotChat(id));
}

engine::Routine JVOChatView::IEBotChat(int id) {
    // The id is passed by value and so lives in the coroutine's own frame across this wait.
    co_await engine::WaitSeconds{kAnswerDelay};
    const std::size_t at = static_cast<std::size_t>(id);
    audioSource->PlayOneShot(audioClip);
    chatMsgList->OnAppendMsgBtnClicked(ChatMsgDataSourceMgr::kContactId, chatSentences.at(at).Bot);
}

void JVOChatView::ResetBtnOnclick() {
    for (const Ref<engine::Button>& button : buttons)
        button->GetSceneObject().SetActive(true);
    chatMsgList->ClearChat();
}

void JVOChatView::callAudioBtnClick() {
    ScreenNavigation::Rewarded(*this, kPlacement,
                               [this] { ScreenNavigation::MoveOn<JOVCallAudioView>(*this); });
}

void JVOChatView::callVideoBtnClick() {
    ScreenNavigation::Rewarded(*this, kPlacement,
                               [this] { ScreenNavigation::MoveOn<JVOCallVideoView>(*this); });
}

void JVOChatView::backBtnClick() {
    ScreenNavigation::Interstitial(*this, kPlacement,
                                   [this] { ScreenNavigation::MoveOn<JOVMenuView>(*this); });
}

void JVOChatView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("buttons", buttons);
    v.Field("chatSentences", chatSentences);
    v.Field("chatMsgList", chatMsgList);
    v.Field("ResetBtn", ResetBtn);
    v.Field("callAudioBtn", callAudioBtn);
    v.Field("callVideoBtn", callVideoBtn);
    v.Field("backBtn", backBtn);
    v.Field("audioClip", audioClip);
    v.Field("audioSource", audioSource);
}
