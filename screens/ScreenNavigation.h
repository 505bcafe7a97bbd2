#pragma once
// What the app's screen changes share. A screen moves on by asking its parent (the window) for the next
// screen type and then hiding itself, so the next screen is shown before this one goes back to the pool.
// Moves that are gated by an advertisement pass one continuation as both the success and the failure
// callback, with level 0, LevelDifficulty::Hard and the screen's placement name, so the screen changes
// whether or not an advertisement was seen.
// A continuation does its work only while the screen that asked is still in the showing it asked from (its
// scene object active, not hidden and shown again since): a request answered after the screen already moved
// on changes nothing, even when the pool has handed the same screen out again meanwhile. (A second tap while
// an advertisement shows is answered at once, with nothing to show; the first request is answered when its
// advertisement closes, by then for a screen that is parked in the pool.) Usage:
//   ScreenNavigation::Interstitial(*this, "Home", [this] { ScreenNavigation::MoveOn<JVONextView>(*this); });
// Main thread only.

#include <functional>
#include <string_view>

#include "framework/VyrView.h"
#include "tsdk/ads/AdsManager.h"

class ScreenNavigation {
  public:
    using Step = std::function<void()>;

    ScreenNavigation() = delete;

    // The app's one ads manager (made on demand when the start-up hook did not make it).
    static TSDK::Ads::AdsManager& Ads();

    // `step`, to run only while `screen` is alive and shown.
    static Step WhileShown(const VyrView& screen, Step step);
    // Asks for an interstitial (or a rewarded video) at `where` with `step` as both callbacks.
    static void Interstitial(const VyrView& screen, std::string_view where, Step step);
    static void Rewarded(const VyrView& screen, std::string_view where, Step step);

    // The parent shows a T (ShowSubView<T>). NullReferenceError without a parent; InvalidCastError when the
    // screen loaded for T is not a T.
    template <class T>
    static engine::Ref<T> ShowNext(const VyrView& screen) {
        return ParentOf(screen).template ShowSubView<T>();
    }
    // ShowNext<T>, then `screen` hides. A failure to show the next screen leaves `screen` shown; that
    // includes a registry row whose template holds another screen type (InvalidCastError), which is then
    // shown above it.
    template <class T>
    static void MoveOn(VyrView& screen) {
        ShowNext<T>(screen);
        screen.Hide();
    }

  private:
    static VyrView& ParentOf(const VyrView& screen);
};
