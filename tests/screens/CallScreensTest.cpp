// The packaged call screens as a phone shows them: an unanswered call rings for 30 s and then says it was
// missed, the in-call mute and speaker toggles act on her voice, and her voice lasts the call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenFlowWorld.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/core/SceneObject.h"
#include "engine/media/MediaSystem.h"
#include "engine/ui/TextLabel.h"
#include "screens/CallControls.h"
#include "screens/CallRinging.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVHomeView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVOCallVideoView.h"
#include "screens/JVONextView.h"

namespace {

using ::testing::IsEmpty;

// Finds a descendant by its path below the screen, such as "Incoming/Status". A path that matches
// nothing throws with the path in the message, so a renamed object in a screen fails the test by
// name instead of through a null pointer.
engine::SceneObject& Child(engine::Component& screen, const std::string& path) {
    auto* found = screen.GetSceneObject().GetTransform().Find(path);
    if (!found)
        throw engine::NullReferenceError("no " + path);
    return found->GetSceneObject();
}

// The app on its menu, advertisements off so every move happens at once.
class CallScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app.Start();
        app.TopAs<JOVHomeView>().startBtn->Press();
        for (int i = 0; i < 2; ++i)
            app.TopAs<JVONextView>().nextBtn->Press();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // cast the top screen to the menu without checking it again.
        ASSERT_EQ(app.TopName(), "JOVMenuView");
    }
    engine::RecordingMediaBackend& Media() { return *engine::RecordingMediaBackend::Of(app.world.rt); }

    ScreenFlowWorld app{false};
};

TEST_F(CallScreensTest, AnUnansweredCallRingsThirtySecondsThenSaysMissedAndWaits) {
    // Both call screens go through the same steps, so they must keep the same child paths for the
    // ringer, the status, the missed text and the buttons. Each pass has to end on the menu,
    // because the next one starts by casting the top screen to it.
    for (const char* screen : {"JOVCallAudioView", "JVOCallVideoView"}) {
        SCOPED_TRACE(screen);
        auto& menu = app.TopAs<JOVMenuView>();
        (std::string(screen) == "JOVCallAudioView" ? menu.callAudioBtn : menu.callVideoBtn)->Press();
        app.world.Frames(1);
        VyrView& call = *app.Top();
        auto* ringer = Child(call, "Ringer").GetComponent<engine::AudioSource>();
        auto& status = Child(call, "Incoming/Status");
        auto& missed = Child(call, "Incoming/Missed");
        EXPECT_EQ(Media().PlayingClip(ringer->GetInstanceId()), "ring");
        EXPECT_TRUE(status.IsActiveSelf());
        EXPECT_FALSE(missed.IsActiveSelf());

        // The two waits straddle the limit: 29.5 s is still inside the 30 s, and 0.6 s more makes
        // 30.1 s, just past it.
        app.world.Seconds(29.5);
        EXPECT_EQ(Media().PlayingClip(ringer->GetInstanceId()), "ring") << "still ringing before 30 s";
        app.world.Seconds(0.6);
        EXPECT_EQ(Media().PlayingClip(ringer->GetInstanceId()), "");
        EXPECT_FALSE(status.IsActiveSelf());
        EXPECT_TRUE(missed.IsActiveSelf());
        EXPECT_EQ(missed.GetComponent<engine::TextLabel>()->text, "Missed call");
        EXPECT_EQ(app.TopName(), screen) << "nothing navigates on its own";
        EXPECT_TRUE(Child(call, "Incoming/startCallBtn").IsActiveInHierarchy());
        EXPECT_TRUE(Child(call, "Incoming/cancleCallBtn").IsActiveInHierarchy());

        // Declined: the next call rings afresh.
        Child(call, "Incoming/cancleCallBtn").GetComponent<engine::Button>()->Press();
        app.world.Frames(1);
        ASSERT_EQ(app.TopName(), "JOVMenuView");
    }
    // The audio call was left in its missed state by the first pass of the loop. Opening it again
    // shows that the status and missed texts are reset for each call and not carried over.
    app.TopAs<JOVMenuView>().callAudioBtn->Press();
    app.world.Frames(1);
    EXPECT_TRUE(Child(*app.Top(), "Incoming/Status").IsActiveSelf());
    EXPECT_FALSE(Child(*app.Top(), "Incoming/Missed").IsActiveSelf());
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST_F(CallScreensTest, TheAudioCallsVoiceLastsOverAMinuteAndItsTogglesActOnIt) {
    app.TopAs<JOVMenuView>().callAudioBtn->Press();
    auto& call = app.TopAs<JOVCallAudioView>();
    call.startCallBtn->Press();
    app.world.Frames(1);
    auto* controls = Child(call, "InCall").GetComponent<CallControls>();
    ASSERT_NE(controls, nullptr);
    // The recording backend looks sounds up by the id of their source. The greeting is found among
    // that source's one-shots and the script as its clip, so both checks use this one id, and so
    // do the mute and volume checks.
    const int voice = call.audioSource->GetInstanceId();

    // The greeting, then the rest of what she says on the same source.
    EXPECT_THAT(Media().PlayingOneShots(voice), testing::ElementsAre("call_voice"));
    const double greeting = call.callClip->GetLength();
    // One second past the greeting's end, which leaves time for the script to have taken over.
    app.world.Seconds(greeting + 1.0);
    EXPECT_EQ(Media().PlayingClip(voice), "call_script");
    EXPECT_GE(greeting + controls->script->GetLength(), 60.0) << "her voice lasts a minute or more";

    const auto* state = Media().Audio(voice);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->settings.mute);
    // The level before the speaker is touched. Switching the speaker on and off again must come
    // back to this value, so the boost cannot build up over repeated presses.
    const float earpiece = state->settings.volume;
    Child(call, "InCall/Mute").GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(Media().Audio(voice)->settings.mute);
    EXPECT_TRUE(controls->IsMuted());
    Child(call, "InCall/Mute").GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(Media().Audio(voice)->settings.mute);
    Child(call, "InCall/Speaker").GetComponent<engine::Button>()->Press();
    EXPECT_GT(Media().Audio(voice)->settings.volume, earpiece) << "the speaker is louder";
    Child(call, "InCall/Speaker").GetComponent<engine::Button>()->Press();
    EXPECT_FLOAT_EQ(Media().Audio(voice)->settings.volume, earpiece);

    // After the script, silence; the call goes on until it is ended.
    app.world.Seconds(controls->script->GetLength());
    // The script was already playing before this last wait, so waiting for its whole length is
    // sure to run past its end.
    EXPECT_EQ(Media().PlayingClip(voice), "");
    EXPECT_EQ(app.TopName(), "JOVCallAudioView");
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

TEST_F(CallScreensTest, TheVideoCallHearsHerTakesOneAfterAnotherAndMuteSilencesThem) {
    app.TopAs<JOVMenuView>().callVideoBtn->Press();
    auto& call = app.TopAs<JVOCallVideoView>();
    // The player belongs to the app's shared video object and not to the call screen, which is why
    // its sound can still be checked after the call has been stopped.
    engine::VideoPlayer& player = *app.video->videoPlayer;
    // Either condition is enough: the picture may already be moving while the call rings, as long
    // as it is muted.
    EXPECT_TRUE(player.GetSoundMute() || !player.IsPlaying()) << "no voice while it rings";
    call.startCallBtn->Press();
    app.world.Frames(1);
    EXPECT_FALSE(player.GetSoundMute());
    EXPECT_TRUE(Child(call, "InCall/Self").IsActiveInHierarchy()) << "a self-view tile";

    Child(call, "InCall/Mute").GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(player.GetSoundMute());
    Child(call, "InCall/Mute").GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(player.GetSoundMute());

    // Each take once, each a different one, then the picture goes on silent.
    std::vector<std::string> takes;
    double heard = 0;
    // Samples the player once a second for 200 s. A clip is noted only when it differs from the
    // last one noted, so a take that runs for many seconds is listed once, while going back to an
    // earlier take adds a second entry. Takes must last longer than the one-second step to be sure
    // of being seen.
    for (int second = 0; second < 200; ++second) {
        const std::string clip = app.VideoClipName();
        if (takes.empty() || takes.back() != clip)
            takes.push_back(clip);
        // Each sample with sound on stands for one second of voice, so the total can be compared
        // with 60 below.
        if (!player.GetSoundMute())
            ++heard;
        app.world.Seconds(1);
    }
    // Equal sizes mean that the clip stopped changing after the last take; a return to the first
    // one would make the list longer by one.
    EXPECT_EQ(takes.size(), app.video->videoClips.size());
    std::vector<std::string> sorted = takes;
    std::sort(sorted.begin(), sorted.end());
    // std::unique only drops neighbours that are equal, hence the sorted copy. Getting the end
    // back means nothing was dropped.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "no take twice";
    EXPECT_GE(heard, 60) << "her voice lasts a minute or more";
    EXPECT_TRUE(player.GetSoundMute()) << "silent after the last take";
    EXPECT_TRUE(player.IsPlaying());

    call.stopCallBtn->Press();
    app.world.Frames(1);
    EXPECT_TRUE(player.GetSoundMute()) << "the backdrop is silent outside a call";
    EXPECT_THAT(app.world.Errors(), IsEmpty());
}

}  // namespace
