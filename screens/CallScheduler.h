#pragma once
// Rings the caller of CallerSettings when the time comes. Schedule(seconds) sets one call that many seconds
// of the app's clock (unscaled game time, which the driver's `seconds` moves) from now; a new one replaces
// the one pending. When it is due, the scheduled call screen (JOVScheduledCallView) opens over whatever the
// top window shows and the screens it covers hide, as a phone's call takes over its apps; from there the call
// goes as the audio call does. While an advertisement covers the app, or a call screen is shown, the call
// waits, and rings once that is over; after an advertisement it waits half a second more, so the screen
// change the advertisement was shown for happens first. One per runtime, made on demand (For) and kept across
// scene loads. Main thread only. Usage:
//   CallScheduler::For(runtime).Schedule(10);
//   double left = CallScheduler::For(runtime).SecondsLeft();

#include <optional>

#include "engine/core/Component.h"

namespace engine {
class Runtime;
}

class CallScheduler : public engine::Component {
  public:
    static CallScheduler& For(engine::Runtime& runtime);

    void Schedule(double seconds);
    void Cancel() { due_.reset(); }
    bool IsPending() const { return due_.has_value(); }
    // Seconds until the call is due; 0 when it is due or none is set.
    double SecondsLeft() const;

  protected:
    void OnFrame() override;

  private:
    // Whether the call may open now: nothing over the app, no call under way.
    bool CanRing();
    void Ring();

    std::optional<double> due_;
    // When an advertisement last covered the app, while a call was due.
    double coveredAt_ = -1e300;
};
