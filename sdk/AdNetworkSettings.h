#pragma once
// How the simulated ad network behaves. The defaults are those of the real app: every request fills, a load
// takes a second, and the viewer watches an advertisement for five seconds (a rewarded video to its end) and
// then closes it. Changes apply to what starts afterwards: a load under way keeps its finishing time but asks
// the fill switch when it finishes; a showing advertisement keeps its closing time.

namespace sdk {

struct AdNetworkSettings {
    bool fillBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    // Seconds of unscaled time from a load request to its ready or load-failed event (0 or more).
    double loadSeconds = 1.0;
    // Seconds of unscaled time a shown advertisement stays open before the viewer closes it (0 or more).
    double watchSeconds = 5.0;
    // When set, every show fails: the show-failed event instead of opened and closed. Nothing counts as ready
    // or available meanwhile, so a request that asks first is answered as one with nothing to show.
    bool showFailures = false;
    // Whether the viewer of a rewarded video has watched it to the end when closing it: the reward event
    // comes before the close event; otherwise the video closes without a reward.
    bool watchToEnd = true;
    // Set where someone watches the screen (the window). A shown advertisement then stays until the viewer
    // closes it (Close(), the overlay's close control): an interstitial offers its close control once
    // watchSeconds have passed, a rewarded video can be closed at any time and rewards only when closed after
    // watchSeconds, whatever watchToEnd says. Off, an advertisement closes by itself after watchSeconds.
    bool viewerCloses = false;
};

}  // namespace sdk
