#pragma once
// The chat screen: the user taps prepared questions instead of typing. A tap hides that question's button and
// appends the question as the user's message at once; one second of scaled time later the contact's answer
// is appended with one play of the notification sound. Several answers may be pending, each its own step
// routine; they are dropped when the screen hides (deactivation stops them). Reset brings every question
// back and empties the conversation. The audio and video call buttons leave behind a rewarded advertisement,
// the back button behind an interstitial, all with placement "Chat"; the screen moves on whether or not one
// was shown, and an advertisement's answer that comes after the screen has moved on does nothing. Pooled like
// every screen: Show resets nothing, so asked questions stay hidden and the conversation stays as it was.
// Editor data: the button at position i of `buttons` is named with the decimal number i, and chatSentences[i]
// is its exchange. Main thread only.

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Button.h"
#include "framework/VyrView.h"
#include "screens/ChatMsgListViewDemoScript.h"
#include "screens/ChatSentence.h"

class JVOChatView : public VyrView {
  public:
    static constexpr std::string_view kPlacement = "Chat";
    static constexpr float kAnswerDelay = 1.0f;

    std::vector<engine::Ref<engine::Button>> buttons;
    std::vector<ChatSentence> chatSentences;
    engine::Ref<ChatMsgListViewDemoScript> chatMsgList;
    engine::Ref<engine::Button> ResetBtn;
    engine::Ref<engine::Button> callAudioBtn;
    engine::Ref<engine::Button> callVideoBtn;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::AudioClip> audioClip;
    engine::Ref<engine::AudioSource> audioSource;

    // Binds each question button to Callback(its name as a number), then the reset, call and back buttons.
    // A question button whose name is not a decimal number is left unbound, with a warning.
    void Init() override;
    // Stops the background video, then shows the screen.
    void Show() override;

    // Asks question `id`: hides its button, appends the question, starts the answer. ArgumentError, before
    // anything changes, for an id outside the buttons or the sentences.
    void Callback(int id);
    // The answer of question `id`, a second after it was asked.
    engine::Routine IEBotChat(int id);
    void ResetBtnOnclick();
    void callAudioBtnClick();
    void callVideoBtnClick();
    void backBtnClick();

    void Reflect(engine::FieldVisitor& v) override;
};
