#pragma once
// A fresh runtime holding the chat over the packaged chat resources (the chat screen's template, the two row
// templates, the avatars and the notification sound), with the ads manager over the simulated ad network.
// The test scene "Scenes/ChatTest" (made in code):
//   Pool           the object pool
//   ChatData       the message store and the sprite table ("Quirra", "avtar")
//   Backdrop       a video player (enabled) and the background video component over it
//   Canvas/Window  the root window, full screen, in a canvas with an event system
//   Init           the entry object, disabled (it records itself but shows no first screen)
// The registry maps "JVOChatView" to the packaged template and the menu and call screens to stand-in
// templates named "Menu", "CallAudio" and "CallVideo", each a bare screen of that type. The ads manager has
// run its first frame and, unless told that nothing fills, has an interstitial and a rewarded video ready.
// Usage:
//   ChatWorld chat;
//   engine::Ref<JVOChatView> view = chat.OpenChat();
//   view->buttons[2]->Press();
//   chat.World().Seconds(1.1);
//   EXPECT_THAT(chat.Conversation(), ElementsAre("1: ...", "0: ..."));

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/ListView.h"
#include "framework/VyrPoolingGameManager.h"
#include "framework/VyrView.h"
#include "framework/VyrWindow.h"
#include "screens/ChatMsgDataSourceMgr.h"
#include "screens/JVOChatView.h"
#include "support/TestWorld.h"
#include "tsdk/ads/AdsTestWorld.h"

namespace chattest {

// A menu or call screen with nothing of its own: no buttons to bind, and a Show that leaves the backdrop
// and the sounds alone. It is still a T, as the chat's moves check.
template <class T>
class StandInScreen : public T {
  public:
    void Init() override {}
    void Show() override { VyrView::Show(); }
};

class ChatWorld {
  public:
    explicit ChatWorld(bool adsFill = true);
    ChatWorld(const ChatWorld&) = delete;
    ChatWorld& operator=(const ChatWorld&) = delete;

    TestWorld& World() { return ads.world; }
    engine::Runtime& Rt() { return ads.world.rt; }
    sdk::AdNetwork& Network() { return ads.Network(); }

    // The window shows the chat screen (a pooled one when there is one).
    engine::Ref<JVOChatView> OpenChat();
    // The chat screen's message list.
    engine::ListView& List(JVOChatView& view) const;
    ChatMsgDataSourceMgr& Store() const;
    // The conversation as "<sender>: <text>" lines, oldest first.
    std::vector<std::string> Conversation() const;
    // The one-shots of `clip` the chat screen's audio source was asked to play so far.
    int OneShots(JVOChatView& view, const std::string& clip);
    // The name of the window's top screen, "" when none.
    std::string TopScreen() const;
    // Runs `action` at a callback boundary, as a button handler would be; the error line it logged, "" if
    // none.
    std::string FailureOf(const std::function<void()>& action);

    AdsTestWorld ads;
    engine::Ref<VyrWindow> window;
    engine::Ref<VyrPoolingGameManager> pool;
    engine::Ref<engine::VideoPlayer> backdrop;
};

}  // namespace chattest
