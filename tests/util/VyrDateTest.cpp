/*
 * Checks the conversion of clock readings and dates to whole seconds since 1970-01-01, and the
 * splitting of a number of seconds into hours, minutes and seconds. One test sets the test world's
 * clock and zone offset by hand; the other two are tables of plain conversions that reach to the
 * ends of the range, where rounding and signs matter.
 */
#include "util/VyrDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "support/TestWorld.h"

namespace {

using namespace std::chrono;
using DateTime = VyrDate::DateTime;
using Ticks = DateTime::Ticks;

// A local_days, because a DateTime takes a reading without a zone and carries its kind beside it.
constexpr local_days kEpoch = local_days(year(1970) / 1 / 1);

TEST(VyrDateTest, NowTimeIntervalCountsUtcSecondsWhateverTheZone) {
    TestWorld world;
    world.rt.GetClock().SetManual(system_clock::time_point(sys_days(year(1970) / 1 / 1)) + seconds(1));
    for (const auto offset : {hours(0), hours(5), hours(-8)}) {
        world.rt.GetClock().SetUtcOffset(offset);
        EXPECT_EQ(VyrDate::NowTimeInterval(), 1) << "offset " << offset.count() << " h";
    }
    // The test world's clock starts at 2026-01-01 00:00:00 UTC; moving it moves the count.
    world.rt.GetClock().SetManual(system_clock::time_point(sys_days(year(2026) / 1 / 1)) + milliseconds(999));
    // The 999 ms past the second are dropped, not rounded up.
    EXPECT_EQ(VyrDate::NowTimeInterval(), 1767225600);
}

TEST(VyrDateTest, TimeIntervalIgnoresTheKindAndTruncatesTowardZero) {
    struct Case {
        local_time<Ticks> reading;
        std::int64_t expected;
    };
    // A second has 10'000'000 ticks, so 19'999'999 of them are just under 2 s and give 1. Rounding
    // down would turn -0.5 s into -1 and -1.5 s into -2; truncation gives 0 and -1.
    const Case cases[] = {
        {kEpoch, 0},
        {kEpoch + minutes(1), 60},
        {kEpoch + Ticks(19'999'999), 1},
        {kEpoch - milliseconds(500), 0},
        {kEpoch - milliseconds(1500), -1},
        {kEpoch - days(1), -86400},
        {local_days(year(2026) / 1 / 1), 1767225600},
        {local_days(year(9999) / 12 / 31) + hours(23) + minutes(59) + seconds(59), 253402300799},
        // The tick count goes through a double: this far out the last tick before a second rounds up to it.
        {local_days(year(9999) / 12 / 31) + hours(23) + minutes(59) + seconds(59) + Ticks(9'999'999),
         253402300800},
        {local_days(year(1) / 1 / 1), -62135596800},
    };
    for (const auto& c : cases) {
        for (const auto kind : {DateTime::Kind::Utc, DateTime::Kind::Local, DateTime::Kind::Unspecified}) {
            EXPECT_EQ(VyrDate::TimeInterval({c.reading, kind}), c.expected)
                << "ticks " << (c.reading - kEpoch).count() << ", kind " << static_cast<int>(kind);
        }
    }
}

// Hours do not wrap at 24: 90061 = 25 * 3600 + 61 gives "25:1:1". In a negative time each part
// that is not zero has its own minus sign. INT64_MIN has no positive counterpart in 64 bits, so
// taking the absolute value first would overflow.
TEST(VyrDateTest, GetDayHouseMinSecondString) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0:0:0"},
        {59, "0:0:59"},
        {61, "0:1:1"},
        {3599, "0:59:59"},
        {3600, "1:0:0"},
        {3725, "1:2:5"},
        {86399, "23:59:59"},
        {90061, "25:1:1"},
        {-61, "0:-1:-1"},
        {-3661, "-1:-1:-1"},
        {INT64_MAX, "2562047788015215:30:7"},
        {INT64_MIN, "-2562047788015215:-30:-8"},
    };
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(VyrDate::GetDayHouseMinSecondString(t), expected) << t;
}

}  // namespace
