#pragma once
// The app as the player starts it, in-process: a fresh runtime over the packaged Resources/, the ads start-up
// hook run, the main scene loaded, the intro page counter back at 0 and the ads event hub emptied (before
// and after). Frames run only when the test asks; the first one shows the loading screen.
// Usage:
//   ScreenFlowWorld app;            // ads fill, as the simulated network does by default
//   app.Start();                     // through the loading screen to the home screen
//   app.TopAs<JOVHomeView>().startBtn->Press();
//   app.CloseAd();                   // the interstitial closes and its answer moves the screen on
//   EXPECT_EQ(app.TopName(), "JVONextView");

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Ref.h"
#include "framework/VyrInitView.h"
#include "framework/VyrPoolingGameManager.h"
#include "framework/VyrView.h"
#include "framework/VyrWindow.h"
#include "screens/JVOVideoPlayer.h"
#include "sdk/AdNetwork.h"
#include "support/TestWorld.h"

class ScreenFlowWorld {
  public:
    explicit ScreenFlowWorld(bool adsFill = true);
    ~ScreenFlowWorld();
    ScreenFlowWorld(const ScreenFlowWorld&) = delete;
    ScreenFlowWorld& operator=(const ScreenFlowWorld&) = delete;

    sdk::AdNetwork& Network() { return sdk::AdNetwork::For(world.rt); }
    // Frames until the home screen is shown (the loading bar takes its `timer` frames).
    void Start();
    // Closes the showing advertisement and runs the frames its answer needs to reach the screen; then waits
    // until the network has the next advertisements loaded.
    void CloseAd();
    // Waits until the network has loaded what the last show used up.
    void WaitForAds();

    // The screen on top of the window's history, and its registered type name.
    engine::Ref<VyrView> Top() const { return window->LastView(); }
    std::string TopName();
    template <class T>
    T& TopAs() {
        auto* view = dynamic_cast<T*>(Top().Get());
        if (!view)
            throw engine::InvalidCastError("the top screen is a " + TopName());
        return *view;
    }

    // How many instances of a screen's template wait free in the pool.
    std::size_t FreeInPool(std::string_view screen);
    bool VideoPlaying() const {
        return video->videoPlayer->IsActiveAndEnabled() && video->videoPlayer->IsPlaying();
    }
    std::string VideoClipName() const;
    // The debug-log lines (of every level) that contain `text`, in order.
    std::vector<std::string> LinesWith(std::string_view text) const;

    TestWorld world;
    engine::Ref<VyrWindow> window;
    engine::Ref<VyrInitView> entry;
    engine::Ref<VyrPoolingGameManager> pool;
    engine::Ref<JVOVideoPlayer> video;
};
