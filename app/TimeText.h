#pragma once
// Wall-clock times as text, the way the player's --clock option and "clock" command take and print them:
// "2026-01-01T09:30:00Z". Seconds may be left out; the time may end in "Z" (UTC), in an offset "+HH:MM" or
// "-HH:MM" (local time at that offset), or in nothing (UTC).
// Usage:
//   if (auto t = TimeText::Parse("2026-01-01T09:30:00+02:00")) clock.SetManual(t->utc);   // 07:30 UTC
//   TimeText::Format(clock.NowUtc())  -> "2026-01-01T07:30:00.000Z"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace callsim {

class TimeText {
  public:
    struct Parsed {
        std::chrono::system_clock::time_point utc;
        // The offset the text gave (zero for UTC): local time is utc + offset.
        std::chrono::seconds offset;
    };
    // nullopt when the text is not such a time, names no real date and time, or lies outside the years the
    // clock can hold (1900 to 2199, engine/core/Limits.h).
    static std::optional<Parsed> Parse(std::string_view text);
    // UTC with milliseconds: "2026-01-01T07:30:00.050Z".
    static std::string Format(std::chrono::system_clock::time_point utc);
    // "+02:00", "-05:30", "+00:00".
    static std::string FormatOffset(std::chrono::seconds offset);
};

}  // namespace callsim
