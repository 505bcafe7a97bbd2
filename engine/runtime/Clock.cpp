#include "engine/runtime/Clock.h"

#include <ctime>

#include "engine/core/Limits.h"

namespace engine {

Clock::TimePoint Clock::NowUtc() const {
    return manual_ ? *manual_ : std::chrono::system_clock::now();
}

std::chrono::seconds Clock::UtcOffset() const {
    if (offset_)
        return *offset_;
    const std::time_t now = std::chrono::system_clock::to_time_t(NowUtc());
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

void Clock::Advance(std::chrono::system_clock::duration by) {
    if (!manual_)
        manual_ = std::chrono::system_clock::now();
    // Held inside the range a time set by hand may take (engine/core/Limits.h), so frames never run the
    // clock out of what its nanoseconds can count.
    const TimePoint latest(limits::kClockLatest);
    const TimePoint earliest(limits::kClockEarliest);
    // Compared as "time against bound minus step": a difference of two times can pass what 64 bits hold.
    if (by > by.zero() && *manual_ > latest - by)
        *manual_ = latest;
    else if (by < by.zero() && *manual_ < earliest - by)
        *manual_ = earliest;
    else
        *manual_ += by;
}

}  // namespace engine
