// The call set in the caller settings: due on the app's clock, it opens over whatever is shown and takes
// over from it, waits for a call under way or an advertisement to end, and goes back to the menu as the
// audio call does.
#include "screens/CallScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ScreenFlowWorld.h"
#include "engine/ui/AdOverlay.h"
#include "screens/CallerSettings.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVHomeView.h"
#include "screens/JOVMenuView.h"
#include "screens/JOVScheduledCallView.h"
#include "screens/JVOChatView.h"
#include "screens/JVONextView.h"

namespace {

class CallSchedulerTest : public ::testing::Test {
  protected:
    // To the menu; advertisements fill only when asked to.
    void ToMenu() {
        app.Start();
        app.TopAs<JOVHomeView>().startBtn->Press();
        for (int i = 0; i < 2; ++i)
            app.TopAs<JVONextView>().nextBtn->Press();
        ASSERT_EQ(app.TopName(), "JOVMenuView");
    }
    CallScheduler& Scheduler() { return CallScheduler::For(app.world.rt); }

    ScreenFlowWorld app{false};
};

TEST_F(CallSchedulerTest, ItRingsOverTheChatOnTimeAndTheChatGivesWay) {
    ToMenu();
    CallerSettings::For(app.world.rt).SetName("Sam");
    Scheduler().Schedule(10);
    app.TopAs<JOVMenuView>().chatBtn->Press();
    const engine::Ref<VyrView> chat = app.Top();
    ASSERT_EQ(app.TopName(), "JVOChatView");
    app.world.Seconds(9.9);
    EXPECT_EQ(app.TopName(), "JVOChatView");
    EXPECT_TRUE(Scheduler().IsPending());
    app.world.Seconds(0.2);
    ASSERT_EQ(app.TopName(), "JOVScheduledCallView");
    EXPECT_FALSE(Scheduler().IsPending());
    EXPECT_FALSE(chat->GetSceneObject().IsActiveSelf());
    auto& call = app.TopAs<JOVScheduledCallView>();
    EXPECT_EQ(call.callerName->text, "Sam");
    EXPECT_TRUE(app.world.LogContains("[Caller] incoming call from Sam"));
    // Declined, it leaves for the menu as the audio call does.
    call.cancleCallBtn->Press();
    EXPECT_EQ(app.TopName(), "JOVMenuView");
    EXPECT_FALSE(call.GetSceneObject().IsActiveSelf());
}

// Advertisements fill here, and the viewer closes each.
TEST(CallSchedulerAdsTest, ADueCallWaitsForTheCallUnderWayAndForAnAdvertisement) {
    ScreenFlowWorld app;
    app.Start();
    app.TopAs<JOVHomeView>().startBtn->Press();
    app.CloseAd();
    for (int i = 0; i < 2; ++i) {
        app.TopAs<JVONextView>().nextBtn->Press();
        app.CloseAd();
    }
    ASSERT_EQ(app.TopName(), "JOVMenuView");
    CallScheduler& scheduler = CallScheduler::For(app.world.rt);
    scheduler.Schedule(1);
    app.TopAs<JOVMenuView>().callAudioBtn->Press();
    app.world.Seconds(3);
    ASSERT_TRUE(app.Network().Overlay().CoversScreen());
    EXPECT_TRUE(scheduler.IsPending());
    EXPECT_EQ(app.TopName(), "JOVMenuView");
    app.CloseAd();
    ASSERT_EQ(app.TopName(), "JOVCallAudioView");
    app.world.Seconds(3);
    EXPECT_EQ(app.TopName(), "JOVCallAudioView");
    EXPECT_TRUE(scheduler.IsPending());
    // Declining leads to the menu (behind an interstitial when one may show), and then the call rings.
    app.TopAs<JOVCallAudioView>().cancleCallBtn->Press();
    app.world.Frames(2);
    if (app.Network().Overlay().CoversScreen())
        app.CloseAd();
    app.world.Seconds(0.6);
    EXPECT_EQ(app.TopName(), "JOVScheduledCallView");
    EXPECT_FALSE(scheduler.IsPending());
}

TEST_F(CallSchedulerTest, ANewScheduleReplacesTheOnePending) {
    ToMenu();
    Scheduler().Schedule(300);
    Scheduler().Schedule(10);
    EXPECT_NEAR(Scheduler().SecondsLeft(), 10, 1e-6);
    app.world.Seconds(10.1);
    EXPECT_EQ(app.TopName(), "JOVScheduledCallView");
    app.TopAs<JOVScheduledCallView>().cancleCallBtn->Press();
    app.world.Seconds(300);
    EXPECT_EQ(app.TopName(), "JOVMenuView");
}

}  // namespace
