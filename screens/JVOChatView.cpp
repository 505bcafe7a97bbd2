#include "screens/JVOChatView.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "framework/VyrInitView.h"
#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/JVOVideoPlayer.h"
#include "tsdk/ads/AdsManager.h"

using engine::Ref;
using TSDK::LevelDifficulty;
using TSDK::PersistentSingleton;
using TSDK::Ads::AdsManager;

namespace {

// The whole text as a decimal number, or false.
bool ParseDecimal(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

void JVOChatView::Init() {
    for (const Ref<engine::Button>& button : buttons) {
        int id = 0;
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
    JVOVideoPlayer::Instance->StopVideo();
    VyrView::Show();
}

void JVOChatView::Callback(int id) {
    if (id < 0 || id >= static_cast<int>(buttons.size()) || id >= static_cast<int>(chatSentences.size())) {
        throw engine::ArgumentError("the chat has no question " + std::to_string(id));
    }
    const std::size_t at = static_cast<std::size_t>(id);
    buttons[at]->GetSceneObject().SetActive(false);
    chatMsgList->OnAppendMsgBtnClicked(ChatMsgDataSourceMgr::kUserId, chatSentences[at].User);
    StartRoutine(IEBotChat(id));
}

engine::Routine JVOChatView::IEBotChat(int id) {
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
    const Continuation next = WhileShown(kCallAudioScreen);
    PersistentSingleton<AdsManager>::Instance().ShowRewardedAd(next, next, 0, LevelDifficulty::Hard,
                                                               kPlacement);
}

void JVOChatView::callVideoBtnClick() {
    const Continuation next = WhileShown(kCallVideoScreen);
    PersistentSingleton<AdsManager>::Instance().ShowRewardedAd(next, next, 0, LevelDifficulty::Hard,
                                                               kPlacement);
}

void JVOChatView::backBtnClick() {
    const Continuation next = WhileShown(kMenuScreen);
    PersistentSingleton<AdsManager>::Instance().ShowInterstitialAd(next, next, 0, LevelDifficulty::Hard,
                                                                   kPlacement);
}

JVOChatView::Continuation JVOChatView::WhileShown(std::string_view screen) {
    // Weak: the ads manager keeps the callbacks long after the screen may have gone. A tap while an
    // advertisement shows is answered at once (nothing to show) and moves on; the first request's answer then
    // finds the screen parked in the pool and does nothing.
    const Ref<JVOChatView> self(this);
    return [self, screen] {
        if (self && self->GetSceneObject().IsActiveSelf())
            self->ShowAndHide(screen);
    };
}

void JVOChatView::ShowAndHide(std::string_view screen) {
    const Ref<VyrView> parent = parentView;
    if (!parent) {
        throw engine::NullReferenceError("the chat screen has no parent to show '" + std::string(screen) +
                                         "' in");
    }
    if (!VyrInitView::_instance)
        throw engine::NullReferenceError("no entry object (VyrInitView) is there to load screens");
    // As ShowSubView<T>, by the registered name, so the chat needs none of the target screens' classes.
    parent->ShowSubView(VyrInitView::_instance->Init(screen, parent->content.Get()));
    Hide();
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
