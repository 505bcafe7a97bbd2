#pragma once
// What an advertisement network has on screen over the app, in a form the renderer can draw and pointer input
// can be tested against: a full-screen advertisement (with its countdown and whether its close control is
// there) and a banner strip at one edge. The places of the close control and the strip are fixed fractions of
// the screen, so what is drawn and what takes taps are always the same rects. Screen pixels, bottom-left
// origin, y up (as the event system counts them).
// Usage:
//   const AdOverlay overlay = network.Overlay();
//   if (overlay.closable && overlay.CloseControl(w, h).Contains(point)) ...
//   renderer.SetAdOverlaySource([&] { return network.Overlay(); });

#include <optional>

#include "engine/ui/Rect.h"

namespace engine {

struct AdOverlay {
    enum class FullScreen { None, Interstitial, RewardedVideo };
    enum class Edge { Top, Bottom };

    FullScreen fullScreen = FullScreen::None;
    // For the full-screen advertisement: until its close control comes (an interstitial) or until its
    // reward is earned (a rewarded video). 0 once that time is over.
    double secondsLeft = 0;
    // Whether the full-screen advertisement shows its close control.
    bool closable = false;
    // The edge of the banner on screen; none when no banner is visible.
    std::optional<Edge> banner;

    bool CoversScreen() const { return fullScreen != FullScreen::None; }
    // Whole seconds as the countdown shows them: 2.1 left shows 3, so 0 shows only once the time is over.
    int CountdownNumber() const;
    // The close control's square, at the top-right corner of a width x height screen.
    static Rect CloseControl(int width, int height);
    // The banner's strip across the whole width at that edge.
    static Rect BannerStrip(Edge edge, int width, int height);
    // The banner's strip on a width x height screen, or nullopt when no banner is visible.
    std::optional<Rect> BannerStrip(int width, int height) const;
};

}  // namespace engine
