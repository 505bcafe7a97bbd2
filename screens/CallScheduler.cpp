/*
 * Holds at most one due time and polls it each frame; once it has passed and nothing blocks the
 * screen, the call view opens and the screens shown before it are hidden. The due time stays set
 * while the call is blocked, so a held-up call is tried again on the next frame instead of being
 * lost. Times here are readings of the unscaled clock, meaningful only when compared with each
 * other.
 */
#include "screens/CallScheduler.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/AdOverlay.h"
#include "framework/VyrWindow.h"
#include "screens/CallerSettings.h"
#include "screens/JOVCallAudioView.h"
#include "screens/JOVScheduledCallView.h"
#include "screens/JVOCallVideoView.h"
#include "sdk/AdNetwork.h"

namespace {

double Now() {
    return engine::Runtime::Current().GetTime().UnscaledTime();
}

// The window's screens that are shown now, each once.
std::vector<engine::Ref<VyrView>> ShownScreens(const VyrWindow& window) {
    std::vector<engine::Ref<VyrView>> shown;
    for (const auto& view : window._subViews) {
        if (view && view->GetSceneObject().IsActiveSelf() &&
            std::find(shown.begin(), shown.end(), view) == shown.end())
            shown.push_back(view);
    }
    return shown;
}

}  // namespace

CallScheduler& CallScheduler::For(engine::Runtime& runtime) {
    if (auto* scheduler = runtime.FindFirst<CallScheduler>())
        return *scheduler;
    engine::SceneObject& object = runtime.CreateSceneObject("CallScheduler");
    runtime.KeepAcrossLoads(object);
    return object.AddComponent<CallScheduler>();
}

void CallScheduler::Schedule(double seconds) {
    due_ = Now() + std::max(seconds, 0.0);
}

double CallScheduler::SecondsLeft() const {
    return due_ ? std::max(*due_ - Now(), 0.0) : 0.0;
}

void CallScheduler::OnFrame() {
    // CanRing comes last because it also records when an advertisement covers the app; coveredAt_
    // is therefore updated only while a call is due.
    if (due_ && Now() >= *due_ && CanRing())
        Ring();
}

bool CallScheduler::CanRing() {
    // The answer to an advertisement reaches its screen a few frames after the advertisement closes.
    constexpr double kSettleSeconds = 0.5;
    // While covered, coveredAt_ equals the present time and the check below blocks. If the overlay
    // was last seen at 20.0, the call may open from 20.5.
    if (sdk::AdNetwork::For(engine::Runtime::Current()).Overlay().CoversScreen())
        coveredAt_ = Now();
    if (Now() - coveredAt_ < kSettleSeconds)
        return false;
    const engine::Ref<VyrWindow> window = VyrWindow::FindTopWindow();
    // Without a window the call is let through, and Ring then drops it with a warning rather than
    // leaving it pending.
    if (!window)
        return true;
    for (const auto& view : ShownScreens(*window)) {
        if (dynamic_cast<JOVCallAudioView*>(view.Get()) || dynamic_cast<JVOCallVideoView*>(view.Get()))
            return false;
    }
    return true;
}

void CallScheduler::Ring() {
    // Cleared before the window check, so one due time gives one attempt, whether or not the call
    // can be shown.
    due_.reset();
    engine::Runtime& runtime = engine::Runtime::Current();
    const engine::Ref<VyrWindow> window = VyrWindow::FindTopWindow();
    if (!window) {
        runtime.GetLog().Warning("[Caller] the call was due, but there is no window to show it in");
        return;
    }
    const CallerSettings& caller = CallerSettings::For(runtime);
    runtime.GetLog().Info("[Caller] incoming call from " +
                          (caller.Name().empty() ? "Quirra" : caller.Name()));
    // Taken before the call view opens, so that it lists the screens the call is about to cover.
    const auto covered = ShownScreens(*window);
    const engine::Ref<JOVScheduledCallView> call = window->ShowSubView<JOVScheduledCallView>();
    // The list dates from before the call opened, so each screen is checked again: it must still
    // exist, still be active and not be the call view itself.
    for (const auto& view : covered) {
        if (view && view != call && view->GetSceneObject().IsActiveSelf())
            view->Hide();
    }
}
