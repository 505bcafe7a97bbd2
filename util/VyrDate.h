#pragma once
// Seconds since the Unix epoch and their hours:minutes:seconds text (the lucky-wheel timer and the
// picker-wheel countdown). The current time comes from the runtime's wall clock, so tests set it by hand;
// without a running runtime the system clock is read. Stateless; any thread. Usage:
//   std::int64_t now = VyrDate::NowTimeInterval();
//   VyrDate::GetDayHouseMinSecondString(3725)   -> "1:2:5"

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>

class VyrDate {
  public:
    // A calendar date-time as a clock reading in ticks of 100 ns, with the kind of clock it was read from.
    // The reading is not tied to a zone: a local value of 00:01 and a UTC value of 00:01 have equal readings.
    struct DateTime {
        enum class Kind { Unspecified, Utc, Local };
        using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

        std::chrono::local_time<Ticks> reading;
        Kind kind = Kind::Unspecified;
    };

    VyrDate() = default;

    // Whole seconds from 1970-01-01 00:00:00 UTC to now (UTC), whatever the local zone.
    static std::int64_t NowTimeInterval();
    // Whole seconds from 1970-01-01 00:00:00 to `date`'s reading, truncated toward zero. The kind is ignored:
    // a local value counts as if it were UTC.
    static std::int64_t TimeInterval(const DateTime& date);
    // Total hours, minutes and seconds, unpadded, each with the sign of `timeInterval`: 90061 -> "25:1:1".
    static std::string GetDayHouseMinSecondString(std::int64_t timeInterval);
};
