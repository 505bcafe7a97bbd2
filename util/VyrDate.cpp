#include "util/VyrDate.h"

#include "engine/runtime/Runtime.h"

std::int64_t VyrDate::NowTimeInterval() {
    const auto utc = engine::Runtime::HasCurrent() ? engine::Runtime::Current().GetClock().NowUtc()
                                                   : std::chrono::system_clock::now();
    // A UTC reading taken as a zone-less clock reading; floor keeps instants before the epoch in their tick.
    const auto ticks = std::chrono::floor<DateTime::Ticks>(utc.time_since_epoch());
    return TimeInterval({std::chrono::local_time<DateTime::Ticks>(ticks), DateTime::Kind::Utc});
}

std::int64_t VyrDate::TimeInterval(const DateTime& date) {
    const DateTime epoch{std::chrono::local_days(std::chrono::year(1970) / 1 / 1), DateTime::Kind::Utc};
    const std::int64_t ticks = (date.reading - epoch.reading).count();
    // Through a double, as the tick count times the double nearest 1e-7: long spans round the way the
    // stored timestamps were always computed, and the cast truncates toward zero.
    return static_cast<std::int64_t>(static_cast<double>(ticks) * 0.0000001);
}

std::string VyrDate::GetDayHouseMinSecondString(std::int64_t timeInterval) {
    const std::int64_t hours = timeInterval / 3600;
    const std::int64_t minutes = (timeInterval / 60) % 60;
    const std::int64_t seconds = timeInterval % 60;
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}
