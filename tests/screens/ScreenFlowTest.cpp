// The app's screens in the packaged main scene: the loading bar, the intro pages' state machine, the screen
// graph with and without advertisements, the call screens' two states and the background video, and the
// pool's reuse of parked screens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScreenFlowWorld.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/MediaSystem.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVHomeView.h"
#include "screens/JOVLoadView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVOChatView.h"
#include "screens/JVONextView.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One move of a walk through the screens: the button to press on the top screen, the screen expected on top
// afterwards, and the intro page counter then.
struct Move {
    std::string press;
    std::string then;
    // The counter is static and survives screen changes. It stays at 1 on the menu and in the
    // calls, which is why going back from the menu is expected to land on an intro page with 1.
    int nextView;
};

// Presses the named control of the top screen, as its button's click would.
void Press(ScreenFlowWorld& app, const std::string& control) {
    // Each cast below matches one screen type, and the button stays null when the top screen lacks
    // the named control. With no screen at all every cast gives null too, and the first assertion
    // reports it as "nothing".
    const engine::Ref<VyrView> top = app.Top();
    engine::Ref<engine::Button> button;
    if (auto* home = dynamic_cast<JOVHomeView*>(top.Get()); home && control == "startBtn")
        button = home->startBtn;
    if (auto* page = dynamic_cast<JVONextView*>(top.Get()))
        button = control == "nextBtn" ? page->nextBtn : control == "backBtn" ? page->backBtn : nullptr;
    if (auto* menu = dynamic_cast<JOVMenuView*>(top.Get())) {
        button = control == "chatBtn"        ? menu->chatBtn
                 : control == "callAudioBtn" ? menu->callAudioBtn
                 : control == "callVideoBtn" ? menu->callVideoBtn
                 : control == "backBtn"      ? menu->backBtn
                                             : nullptr;
    }
    if (auto* call = dynamic_cast<JOVCallAudioView*>(top.Get())) {
        button = control == "startCallBtn"    ? call->startCallBtn
                 : control == "stopCallBtn"   ? call->stopCallBtn
                 : control == "cancleCallBtn" ? call->cancleCallBtn
                                              : nullptr;
    }
    if (auto* call = dynamic_cast<JVOCallVideoView*>(top.Get())) {
        button = control == "startCallBtn"    ? call->startCallBtn
                 : control == "stopCallBtn"   ? call->stopCallBtn
                 : control == "cancleCallBtn" ? call->cancleCallBtn
                                              : nullptr;
    }
    if (auto* chat = dynamic_cast<JVOChatView*>(top.Get())) {
        button = control == "callAudioBtn"   ? chat->callAudioBtn
                 : control == "callVideoBtn" ? chat->callVideoBtn
                 : control == "backBtn"      ? chat->backBtn
                                             : nullptr;
    }
    // A failed ASSERT leaves only this helper. The calling test runs on, so its own check of the
    // top screen may fail as well.
    ASSERT_TRUE(button) << app.TopName() << " has no control " << control;
    // The press goes straight to the component and not through a pointer hit, so visibility has to
    // be checked here. It catches, for example, a walk that presses stopCallBtn before the call
    // was answered.
    ASSERT_TRUE(button->GetSceneObject().IsActiveInHierarchy()) << control << " is not shown";
    button->Press();
}

// Every edge of the screen graph, from the home screen.
const std::vector<Move> kGraphWalk = {
    {"startBtn", "JVONextView", 0},          {"backBtn", "JOVHomeView", 0},
    {"startBtn", "JVONextView", 0},          {"nextBtn", "JVONextView", 1},
    {"backBtn", "JVONextView", 0},           {"nextBtn", "JVONextView", 1},
    {"nextBtn", "JOVMenuView", 1},           {"backBtn", "JVONextView", 1},
    {"nextBtn", "JOVMenuView", 1},           {"callAudioBtn", "JOVCallAudioView", 1},
    {"cancleCallBtn", "JOVMenuView", 1},     {"callAudioBtn", "JOVCallAudioView", 1},
    {"startCallBtn", "JOVCallAudioView", 1}, {"stopCallBtn", "JOVMenuView", 1},
    {"callVideoBtn", "JVOCallVideoView", 1}, {"cancleCallBtn", "JOVMenuView", 1},
    {"callVideoBtn", "JVOCallVideoView", 1}, {"startCallBtn", "JVOCallVideoView", 1},
    {"stopCallBtn", "JOVMenuView", 1},       {"chatBtn", "JVOChatView", 1},
    {"backBtn", "JOVMenuView", 1},           {"chatBtn", "JVOChatView", 1},
    {"callAudioBtn", "JOVCallAudioView", 1}, {"cancleCallBtn", "JOVMenuView", 1},
    {"chatBtn", "JVOChatView", 1},           {"callVideoBtn", "JVOCallVideoView", 1},
    {"cancleCallBtn", "JOVMenuView", 1},
};

TEST(ScreenFlowTest, TheFirstFrameShowsTheLoadingScreenOverARandomClip) {
    // Start() is left out on purpose, since it would run past the loading screen that this test
    // looks at.
    ScreenFlowWorld app;
    app.world.Frames(1);
    EXPECT_EQ(app.TopName(), "JOVLoadView");
    EXPECT_TRUE(app.Top()->GetSceneObject().IsActiveInHierarchy());
    EXPECT_TRUE(app.VideoPlaying());
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST(ScreenFlowTest, TheLoadingBarAdvancesByTheTimeScaleEachFrameThenHomeFollows) {
    ScreenFlowWorld app;
    app.world.Frames(1);
    auto& loading = app.TopAs<JOVLoadView>();
    // With a timer of 3 and a time scale of 1, each frame adds 1/3 to the bar, short enough to
    // check every step.
    loading.timer = 3;
    app.world.rt.GetTime().SetTimeScale(0);
    app.world.Frames(5);
    // The bar still being at 0 also shows that the very first frame, run at the normal time scale,
    // did not advance it.
    EXPECT_FLOAT_EQ(loading.slider->GetFillAmount(), 0) << "time scale 0 holds the bar";
    app.world.rt.GetTime().SetTimeScale(1);
    std::vector<float> fills;
    for (int frame = 0; frame < 3; ++frame) {
        app.world.Frames(1);
        fills.push_back(loading.slider->GetFillAmount());
        // Holds for the third frame too: the bar is full while the loading screen is still on top,
        // and home comes one frame later.
        EXPECT_EQ(app.TopName(), "JOVLoadView");
    }
    EXPECT_THAT(fills, ElementsAre(::testing::FloatEq(1.0f / 3), ::testing::FloatEq(2.0f / 3), 1.0f));
    app.world.Frames(1);
    EXPECT_EQ(app.TopName(), "JOVHomeView");
    // The reference is still good after the change because the screen was parked, not destroyed,
    // and it keeps its last fill.
    EXPECT_FLOAT_EQ(loading.slider->GetFillAmount(), 1);
    EXPECT_FALSE(loading.GetSceneObject().IsActiveSelf()) << "the loading screen went back to the pool";
}

TEST(ScreenFlowTest, WithoutAdvertisementsEveryMoveHappensAtOnceAndAsksForItsKind) {
    ScreenFlowWorld app(false);
    app.Start();
    // Start() may have logged requests of its own, so only lines from this index on are compared.
    const std::size_t before = app.world.log.size();
    for (const Move& move : kGraphWalk) {
        // No frames run in this loop. With nothing to show, the answer must come within the press
        // itself for the next move to find the right screen.
        Press(app, move.press);
        EXPECT_EQ(app.TopName(), move.then) << "after " << move.press;
        EXPECT_EQ(JVONextView::nextView, move.nextView) << "after " << move.press;
        EXPECT_TRUE(app.Top()->GetSceneObject().IsActiveInHierarchy());
    }
    std::vector<std::string> asked;
    for (std::size_t i = before; i < app.world.log.size(); ++i) {
        const std::string& line = app.world.log[i].second;
        if (line.find("AdCallEvent") != std::string::npos)
            asked.push_back(line.substr(line.find("Send")));
    }
    // In the walk, startBtn and nextBtn ask for one interstitial each, which makes the first six
    // entries. Opening a call or the chat gives a rewarded request followed by an interstitial
    // one, and leaving it gives an interstitial. The back buttons of the intro pages and the menu,
    // and startCallBtn, add nothing, but the chat's backBtn does ask.
    const std::string inter = "SendInterstitialAdCallEvent";
    const std::string reward = "SendRewardedAdCallEvent";
    // A rewarded request with nothing to show goes on as an interstitial request.
    EXPECT_THAT(asked, ElementsAreArray({inter, inter, inter, inter, inter, inter, reward, inter, inter,
                                         reward, inter, inter, reward, inter, inter, reward, inter, inter,
                                         // the chat's edges
                                         reward, inter, inter, reward, inter, reward, inter, inter, reward,
                                         inter, reward, inter, inter}));
    // Requests were made but none was filled, so no show may be reported.
    EXPECT_THAT(app.LinesWith("SendAdShowCustomEvent"), IsEmpty());
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST(ScreenFlowTest, ScreenChangesTakeAParkedInstanceBeforeMakingANewOne) {
    ScreenFlowWorld app(false);
    app.Start();
    std::vector<engine::Ref<VyrView>> pages;
    for (const Move& move : kGraphWalk) {
        // Both counts are taken before the press, because the press itself takes an instance out
        // of the pool or makes one.
        const std::size_t free = app.FreeInPool(move.then);
        const std::size_t made = app.world.rt.InstantiationCount();
        const engine::Ref<VyrView> from = app.Top();
        Press(app, move.press);
        // Instances are compared, not names: going from one intro page to the next keeps the name
        // but changes the instance. With 1 parked the instantiation count must stay as it was;
        // with 0 parked it must rise by exactly one. Answering a call stays on the same instance
        // and may create nothing.
        if (app.Top() != from) {
            EXPECT_EQ(app.world.rt.InstantiationCount(), made + (free > 0 ? 0 : 1))
                << move.press << " to " << move.then << " with " << free << " parked";
        } else {
            EXPECT_EQ(app.world.rt.InstantiationCount(), made) << move.press;
        }
        if (move.then == "JVONextView" && std::find(pages.begin(), pages.end(), app.Top()) == pages.end())
            pages.push_back(app.Top());
    }
    // One instance is not enough, because the page being left is still in use when the next one is
    // taken. More than two would mean that parked pages were not picked up again.
    EXPECT_EQ(pages.size(), 2u) << "the intro pages alternate between two instances";
}

TEST(ScreenFlowTest, WithAdvertisementsEachMoveWaitsForItsAdAndNamesItsPlacement) {
    ScreenFlowWorld app;
    app.Start();
    // Each move is paired with the ad type and placement that its show must report. An empty
    // string marks a move that shows no advertisement, here answering the call.
    const std::vector<std::pair<Move, std::string>> gated = {
        {{"startBtn", "JVONextView", 0}, "interstitial,  Where: home"},
        {{"nextBtn", "JVONextView", 1}, "interstitial,  Where: next"},
        {{"nextBtn", "JOVMenuView", 1}, "interstitial,  Where: next"},
        {{"callAudioBtn", "JOVCallAudioView", 1}, "rewarded_video,  Where: menu"},
        {{"startCallBtn", "JOVCallAudioView", 1}, ""},
        {{"stopCallBtn", "JOVMenuView", 1}, "interstitial,  Where: call_audio"},
        {{"callVideoBtn", "JVOCallVideoView", 1}, "rewarded_video,  Where: menu"},
        {{"cancleCallBtn", "JOVMenuView", 1}, "interstitial,  Where: call_video"},
    };
    for (const auto& [move, placement] : gated) {
        if (placement.empty()) {
            Press(app, move.press);
            continue;
        }
        const std::string from = app.TopName();
        // Counted anew for every move, so the check below proves that this press started exactly
        // one show and that the last line belongs to it.
        const std::size_t shows = app.LinesWith("SendAdShowMinorCustomEvent").size();
        Press(app, move.press);
        EXPECT_EQ(app.TopName(), from) << move.press << ": the screen waits for the advertisement";
        const auto minor = app.LinesWith("SendAdShowMinorCustomEvent");
        ASSERT_EQ(minor.size(), shows + 1) << move.press;
        EXPECT_THAT(minor.back(), HasSubstr("AdType: " + placement));
        app.CloseAd();
        EXPECT_EQ(app.TopName(), move.then) << "after the advertisement of " << move.press;
    }
    // Seven lines for the seven gated moves, in order; startCallBtn adds none. The search text
    // does not match the "SendAdShowMinorCustomEvent" lines, where "Minor" stands between the
    // words.
    EXPECT_THAT(app.LinesWith("SendAdShowCustomEvent"),
                ElementsAre(HasSubstr("interstitial, Level: 0, Difficulty: hard, Where: home"),
                            HasSubstr("interstitial, Level: 0, Difficulty: hard, Where: next"),
                            HasSubstr("interstitial, Level: 0, Difficulty: hard, Where: next"),
                            HasSubstr("rewarded_video, Level: 0, Difficulty: hard, Where: menu"),
                            HasSubstr("interstitial, Level: 0, Difficulty: hard, Where: call_audio"),
                            HasSubstr("rewarded_video, Level: 0, Difficulty: hard, Where: menu"),
                            HasSubstr("interstitial, Level: 0, Difficulty: hard, Where: call_video")));
    // "AdCallEvent" is part of both the interstitial and the rewarded request name, so this total
    // covers either kind.
    const std::size_t asked = app.LinesWith("AdCallEvent").size();
    Press(app, "backBtn");
    EXPECT_EQ(app.TopName(), "JVONextView");
    EXPECT_EQ(app.LinesWith("AdCallEvent").size(), asked) << "the menu's back button asks for nothing";
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST(ScreenFlowTest, AnAnswerForAScreenThatAlreadyMovedOnChangesNothing) {
    ScreenFlowWorld app;
    app.Start();
    // The advertisement opened here stays open, and its answer is still owed to the home screen
    // when the second press has already left it.
    Press(app, "startBtn");
    // Asked again while the first advertisement shows: nothing is ready, so this one moves on at once.
    Press(app, "startBtn");
    const engine::Ref<VyrView> page = app.Top();
    ASSERT_EQ(app.TopName(), "JVONextView");
    // The history size is kept along with the top screen, so an extra entry is noticed even if the
    // same page ends up on top.
    const std::size_t pushes = app.window->_history.size();
    app.CloseAd();
    // The instance is compared because a second page pushed by the late answer would carry the
    // same type name.
    EXPECT_EQ(app.Top(), page);
    EXPECT_EQ(app.window->_history.size(), pushes);
    EXPECT_EQ(JVONextView::nextView, 0);
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

// The pool hands the same page out again before the old advertisement closes: the answer belongs to the
// showing that asked, so it moves nobody.
TEST(ScreenFlowTest, AnAnswerForAnEarlierShowingOfAPooledScreenChangesNothing) {
    ScreenFlowWorld app;
    app.Start();
    Press(app, "startBtn");
    app.CloseAd();
    const engine::Ref<VyrView> page = app.Top();
    ASSERT_EQ(app.TopName(), "JVONextView");
    Press(app, "nextBtn");  // its advertisement shows
    // The page's back button waits for no advertisement, so the page is parked while the one from
    // nextBtn is still open.
    Press(app, "backBtn");
    ASSERT_EQ(app.TopName(), "JOVHomeView");
    Press(app, "startBtn");  // nothing ready while one shows: on at once
    // The rest of the test depends on this: with a different instance, the late answer would meet
    // a parked page and not one that is showing again.
    ASSERT_EQ(app.Top(), page) << "the pool hands out the parked page";
    const std::size_t pushes = app.window->_history.size();
    // The answer to the old nextBtn press arrives now. Acting on it would raise the counter to 1
    // and bring up another page, which the three checks below would notice.
    app.CloseAd();
    EXPECT_EQ(app.Top(), page);
    EXPECT_EQ(app.window->_history.size(), pushes);
    EXPECT_EQ(JVONextView::nextView, 0);
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST(ScreenFlowTest, TheBackdropStopsForTheCallsAndPlaysAgainOnTheMenu) {
    ScreenFlowWorld app(false);
    app.Start();
    for (const char* press : {"startBtn", "nextBtn", "nextBtn"})
        Press(app, press);
    ASSERT_EQ(app.TopName(), "JOVMenuView");
    // Each press is paired with whether the backdrop should play afterwards. The audio call keeps
    // it stopped throughout; the video call stops it only while ringing and plays it once
    // answered. Both go back to a menu with the video running.
    const std::vector<std::pair<std::string, bool>> steps = {
        {"callAudioBtn", false}, {"startCallBtn", false}, {"stopCallBtn", true},
        {"callVideoBtn", false}, {"startCallBtn", true},  {"stopCallBtn", true},
    };
    for (const auto& [press, playing] : steps) {
        Press(app, press);
        app.world.Frames(1);
        EXPECT_EQ(app.VideoPlaying(), playing) << "after " << press << " on " << app.TopName();
    }
}

TEST(ScreenFlowTest, TheAudioCallRingsUntilAnsweredThenPlaysTheVoiceOnce) {
    ScreenFlowWorld app(false);
    app.Start();
    for (const char* press : {"startBtn", "nextBtn", "nextBtn", "callAudioBtn"})
        Press(app, press);
    auto& call = app.TopAs<JOVCallAudioView>();
    auto* media = engine::RecordingMediaBackend::Of(app.world.rt);
    engine::SceneObject& root = call.GetSceneObject();
    // The ring sounds from a source on a child object, separate from the call's own audioSource,
    // which is why the two are checked apart.
    auto* ringer = root.GetTransform().Find("Ringer")->GetSceneObject().GetComponent<engine::AudioSource>();
    auto* incoming = &root.GetTransform().Find("Incoming")->GetSceneObject();
    auto* inCall = &root.GetTransform().Find("InCall")->GetSceneObject();
    // The incoming state is checked twice, on the first showing and after the pool hands the
    // screen out again. The second time proves that showing the screen undoes what answering
    // changed.
    const auto expectIncoming = [&] {
        EXPECT_EQ(call.audioSource->GetClip(), call.ringClip);
        EXPECT_FALSE(call.audioSource->IsPlaying()) << "the code sets the ring clip without playing it";
        EXPECT_EQ(media->PlayingClip(ringer->GetInstanceId()), "ring");
        EXPECT_TRUE(incoming->IsActiveSelf());
        EXPECT_FALSE(inCall->IsActiveSelf());
    };
    expectIncoming();

    Press(app, "startCallBtn");
    // The voice is a one-shot, so it does not replace the ring clip set on the source. The matcher
    // allows exactly one, so a voice started twice would fail.
    EXPECT_THAT(media->PlayingOneShots(call.audioSource->GetInstanceId()), ElementsAre("call_voice"));
    EXPECT_EQ(media->PlayingClip(ringer->GetInstanceId()), "");
    EXPECT_FALSE(incoming->IsActiveSelf());
    EXPECT_TRUE(inCall->IsActiveSelf());

    Press(app, "stopCallBtn");
    EXPECT_EQ(media->PlayingOneShots(call.audioSource->GetInstanceId()).size(), 0u) << "hiding silences it";
    Press(app, "callAudioBtn");
    // Being the same instance also keeps the child pointers taken above valid for the second
    // check.
    EXPECT_EQ(&app.TopAs<JOVCallAudioView>(), &call) << "the parked call screen comes back";
    expectIncoming();
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST(ScreenFlowTest, TheVideoCallMutesItsRingAndShowsANewClipWhenAnswered) {
    ScreenFlowWorld app(false);
    app.Start();
    for (const char* press : {"startBtn", "nextBtn", "nextBtn", "callVideoBtn"})
        Press(app, press);
    auto& call = app.TopAs<JVOCallVideoView>();
    auto* media = engine::RecordingMediaBackend::Of(app.world.rt);
    engine::SceneObject& root = call.GetSceneObject();
    auto* inCall = &root.GetTransform().Find("InCall")->GetSceneObject();
    EXPECT_FALSE(call.audioSource->IsMuted());
    // Unlike the audio call, this screen rings through its own audioSource, so muting that source
    // is what quiets the ring.
    EXPECT_EQ(media->PlayingClip(call.audioSource->GetInstanceId()), "ring");
    EXPECT_FALSE(app.VideoPlaying());
    EXPECT_FALSE(inCall->IsActiveSelf());

    Press(app, "startCallBtn");
    EXPECT_TRUE(call.audioSource->IsMuted());
    EXPECT_TRUE(app.VideoPlaying());
    EXPECT_TRUE(inCall->IsActiveSelf());

    // Parks the call and takes it out again. The mute and the visible in-call part would carry
    // over if a new showing did not reset them.
    Press(app, "stopCallBtn");
    Press(app, "callVideoBtn");
    EXPECT_EQ(&app.TopAs<JVOCallVideoView>(), &call);
    EXPECT_FALSE(call.audioSource->IsMuted()) << "a new showing starts unmuted";
    EXPECT_FALSE(inCall->IsActiveSelf());
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST(ScreenFlowTest, AMoveToAScreenWhoseRowHoldsAnotherTypeFailsAndTheScreenStaysShown) {
    ScreenFlowWorld app(false);
    app.Start();
    for (const char* press : {"startBtn", "nextBtn", "nextBtn"})
        Press(app, press);
    const engine::Ref<VyrView> menu = app.Top();
    ASSERT_EQ(app.TopName(), "JOVMenuView");
    // The chat's row leads to the home screen's template.
    VyrViewInfoSystem& registry = *app.entry->ViewInfoSystem;
    // The result is dropped; the call is made so that the row is in the table, since at() throws
    // when the key is missing.
    registry.GetStringAddress("JVOChatView");
    registry.ViewInfoTable.at("JVOChatView").Address = "Views/JOVHomeView";
    // Leaves the failed move as the sole source of the errors compared below.
    app.world.ClearLog();
    Press(app, "chatBtn");
    // The failure ends up in the log and does not leave Press(). Both matchers look at a list of
    // one entry, so the error's kind and its text must stand in the same line.
    EXPECT_THAT(app.world.Errors(), ElementsAre(HasSubstr("InvalidCastError: ")));
    EXPECT_THAT(app.world.Errors(), ElementsAre(HasSubstr("is a JOVHomeView, not a JVOChatView")));
    EXPECT_TRUE(menu->GetSceneObject().IsActiveSelf()) << "a screen that cannot move on stays shown";
    // The menu must still hang under the window's content, so it was not moved away before the
    // failure.
    EXPECT_EQ(menu->GetTransform().GetParent(), app.window->content.Get());
}

}  // namespace
