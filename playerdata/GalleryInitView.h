#pragma once
// The entry object of the Gallery scene, which shows the framework's sample screens and the reward pop-ups
// instead of the app's screen flow. It loads screens exactly as VyrInitView does (it is one, so
// VyrInitView::_instance is this), but its first frame shows DemoView2 in the window rather than the app's
// loading screen, which the Gallery registry does not list. The handler DailyReward
// ("GalleryInitView.DailyReward", bound to the scene's DailyReward button) opens the daily reward pop-up in
// the window; while one it opened is still shown it does nothing. Main thread only.

#include "engine/core/Ref.h"
#include "framework/VyrInitView.h"
#include "playerdata/VyrDailyRewardPopUp.h"

class GalleryInitView : public VyrInitView {
  public:
    void DailyReward();

  protected:
    void OnFirstFrame() override;

  private:
    engine::Ref<VyrUIManagerV2::VyrDailyRewardPopUp> dailyReward_;
};
