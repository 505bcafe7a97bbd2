/*
 * Fills the progress bar one step per frame from a routine that Show starts, then moves on to the
 * home screen.
 */
#include "screens/JOVLoadView.h"

#include "engine/runtime/Runtime.h"
#include "screens/JOVHomeView.h"
#include "screens/JVOVideoPlayer.h"
#include "screens/ScreenNavigation.h"

void JOVLoadView::Show() {
    VyrView::Show();
    JVOVideoPlayer::Instance->PlayRandomVideo();
    StartRoutine(Loading());
}

engine::Routine JOVLoadView::Loading() {
    float elapsed = 0;
    // The test includes equality: with a timer of 3 at time scale 1 the count runs 1, 2, 3, 4 and
    // the loop ends after the fourth frame.
    while (elapsed <= timer) {
        co_await engine::NextFrame{};
        elapsed += engine::Runtime::Current().GetTime().TimeScale();
        // Above 1 on the last frame, which the image shows as a full bar.
        slider->SetFillAmount(elapsed / timer);
    }
    ScreenNavigation::MoveOn<JOVHomeView>(*this);
}

void JOVLoadView::Reflect(engine::FieldVisitor& v) {
    VyrView::Reflect(v);
    v.Field("slider", slider);
    v.Field("timer", timer);
}
