#pragma once
// The wall clock. By default the system's; tests and the driver set it by hand (SetManual) and move it.
// Local time is UTC plus an offset: the system's zone offset, or the one set by hand.

#include <chrono>
#include <optional>

namespace engine {

class Clock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    TimePoint NowUtc() const;
    // UTC shifted by the local offset, for breaking into calendar fields as local time.
    TimePoint NowLocal() const { return NowUtc() + UtcOffset(); }
    std::chrono::seconds UtcOffset() const;

    void SetManual(TimePoint now) { manual_ = now; }
    // Stops at the ends of the range in engine/core/Limits.h (kClockEarliest, kClockLatest).
    void Advance(std::chrono::system_clock::duration by);
    void SetUtcOffset(std::chrono::seconds offset) { offset_ = offset; }
    void UseSystem() {
        manual_.reset();
        offset_.reset();
    }
    bool IsManual() const { return manual_.has_value(); }

  private:
    std::optional<TimePoint> manual_;
    std::optional<std::chrono::seconds> offset_;
};

}  // namespace engine
