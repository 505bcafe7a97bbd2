/*
 * Shows the sample screen first and the daily reward pop-up on request, both as sub-views of one
 * window.
 */
#include "playerdata/GalleryInitView.h"

#include "framework/DemoView2.h"

namespace {

VyrWindow& WindowOf(const engine::Ref<VyrWindow>& window) {
    if (!window)
        throw engine::NullReferenceError("the Gallery entry object has no window to show screens in");
    return *window;
}

}  // namespace

void GalleryInitView::OnFirstFrame() {
    WindowOf(window).ShowSubView<DemoView2>();
}

void GalleryInitView::DailyReward() {
    // A pop-up that is gone or inactive fails this test, so another is shown.
    if (dailyReward_ && dailyReward_->GetSceneObject().IsActiveInHierarchy())
        return;
    dailyReward_ = WindowOf(window).ShowSubView<VyrUIManagerV2::VyrDailyRewardPopUp>();
}
