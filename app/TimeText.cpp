/*
 * Converts between wall-clock text and UTC time points, keeping no state between calls. Parsing
 * reads fixed columns up to the minutes, then moves a cursor over the optional seconds and zone,
 * and only afterwards checks ranges, calendar date and clock limits. Any failure gives an empty
 * result. Formatting goes the other way with fixed-width fields.
 */
#include "app/TimeText.h"

#include "engine/core/Limits.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace callsim {

namespace {

// Exactly `count` decimal digits at `at`.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size())
        return false;
    // After a failure this may hold the digits read so far, so use it only when the result is
    // true.
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A position past the end is simply no match, which lets the parser probe for optional parts.
bool At(std::string_view text, std::size_t at, char c) {
    return at < text.size() && text[at] == c;
}

}  // namespace

std::optional<TimeText::Parsed> TimeText::Parse(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadDigits(text, 0, 4, y) || !At(text, 4, '-') || !ReadDigits(text, 5, 2, mo) || !At(text, 7, '-') ||
        !ReadDigits(text, 8, 2, d) || !At(text, 10, 'T') || !ReadDigits(text, 11, 2, h) ||
        !At(text, 13, ':') || !ReadDigits(text, 14, 2, mi)) {
        return std::nullopt;
    }
    // The fixed part, as in "2026-01-01T09:30", is 16 characters long.
    std::size_t at = 16;
    if (At(text, at, ':')) {
        if (!ReadDigits(text, at + 1, 2, s))
            return std::nullopt;
        at += 3;
    }
    int offsetMinutes = 0;
    if (At(text, at, 'Z')) {
        ++at;
    } else if (At(text, at, '+') || At(text, at, '-')) {
        int oh = 0, om = 0;
        if (!ReadDigits(text, at + 1, 2, oh) || !At(text, at + 3, ':') || !ReadDigits(text, at + 4, 2, om) ||
            oh > 23 || om > 59) {
            return std::nullopt;
        }
        // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330.
        offsetMinutes = (text[at] == '-' ? -1 : 1) * (oh * 60 + om);
        at += 6;
    }
    // The cursor must have reached the end, so trailing characters are refused, as are hour 24 and
    // second 60.
    if (at != text.size() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // Refuses dates such as 30 February or month 13.
    if (!date.ok())
        return std::nullopt;
    const seconds offset = minutes(offsetMinutes);
    // Counted in seconds first: only a time in the clock's range is turned into its nanoseconds.
    const sys_seconds utc = sys_days(date) + hours(h) + minutes(mi) + seconds(s) - offset;
    // The limits apply to the UTC time, after the offset is taken off; the earliest is included,
    // the latest is not.
    if (utc.time_since_epoch() < engine::limits::kClockEarliest ||
        utc.time_since_epoch() >= engine::limits::kClockLatest)
        return std::nullopt;
    return Parsed{time_point_cast<system_clock::duration>(utc), offset};
}

std::string TimeText::Format(std::chrono::system_clock::time_point utc) {
    using namespace std::chrono;
    // Flooring, unlike truncation, keeps the time of day non-negative before 1970: -1 ms becomes
    // 23:59:59.999 of the previous day.
    const auto ms = floor<milliseconds>(utc);
    const auto dayStart = floor<days>(ms);
    const year_month_day date(dayStart);
    const hh_mm_ss<milliseconds> time(ms - dayStart);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

std::string TimeText::FormatOffset(std::chrono::seconds offset) {
    // Offsets are within a day; the modulo keeps the text short even for a nonsense value.
    const long long total = offset.count() / 60;
    const int magnitude = static_cast<int>(std::llabs(total) % (100 * 60));
    char text[16];
    // The sign comes from the total, so -1800 seconds prints "-00:30" although its hour part is
    // zero.
    std::snprintf(text, sizeof text, "%c%02d:%02d", total < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

}  // namespace callsim
