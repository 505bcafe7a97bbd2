/*
 * Checks the player's option parser and the time text reader and writer it has for a clock value,
 * purely on strings, with no player started. Accepted command lines are compared field by field
 * with the options they yield, and refused ones by a part of the message in the thrown
 * ArgumentError. The time reader reports bad text by an empty result instead, so its tests look at
 * that result before using it. The tests share no state and can run in any order.
 */
#include "app/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/TimeText.h"
#include "engine/core/Error.h"

namespace {

using callsim::CommandLine;
using callsim::PlayerOptions;
using callsim::TimeText;
using namespace std::chrono;

TEST(CommandLineTest, DefaultsWhenNothingIsGiven) {
    const PlayerOptions o = CommandLine::Parse({});
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.scene, "Main");
    EXPECT_TRUE(o.resourcesDir.empty());
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_FALSE(o.script);
    EXPECT_DOUBLE_EQ(o.frameTime, 1.0 / 60.0);
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.clock);
}

TEST(CommandLineTest, ReadsEveryOptionInBothForms) {
    // Both spellings are mixed in one call, value as the next argument and value after "=", so a
    // parser that loses its place after either one fails on a later field.
    const PlayerOptions o = CommandLine::Parse(
        {"--headless", "--scene", "Other", "--resources=/r", "--data-dir", "/d", "--script=s.txt",
         "--frame-time", "0.5", "--seed=4294967295", "--clock", "2026-01-01T09:30:00+02:00", "--help"});
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Other");
    EXPECT_EQ(o.resourcesDir, "/r");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_DOUBLE_EQ(o.frameTime, 0.5);
    // This is 2^32 - 1, the largest seed accepted; the refusal cases below try the next number up.
    EXPECT_EQ(o.seed, 4294967295u);
    // The clock is kept in UTC: 09:30 at +02:00 is 07:30, and the offset is kept beside it.
    EXPECT_EQ(o.clock, sys_days(year(2026) / 1 / 1) + hours(7) + minutes(30));
    EXPECT_EQ(o.utcOffset, hours(2));
    // The last of a repeated option wins.
    EXPECT_EQ(CommandLine::Parse({"--scene", "A", "--scene=B"}).scene, "B");
}

TEST(CommandLineTest, RefusesWhatItDoesNotAcceptWithAClearMessage) {
    // Each pair holds the arguments and a part of the message they must cause. A value missing at
    // the end and a value slot taken by another option ("--script", "--headless") give the same
    // "needs a value" message, while "--scene=" does give a value, an empty one, and is refused
    // with different words.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"-help"}, "unexpected argument '-help'"},
        {{"--version=2"}, "option '--version' takes no value"},
        {{"Main"}, "unexpected argument 'Main'"},
        {{"--scene"}, "option '--scene' needs a value (NAME)"},
        {{"--script", "--headless"}, "option '--script' needs a value (FILE)"},
        {{"--scene="}, "option '--scene' needs a scene name"},
        {{"--data-dir="}, "option '--data-dir' needs a non-empty"},
        {{"--headless=yes"}, "option '--headless' takes no value"},
        {{"--frame-time", "0"}, "option '--frame-time' needs a positive number of seconds, not '0'"},
        {{"--frame-time", "-1"}, "needs a positive number"},
        {{"--frame-time", "inf"}, "needs a positive number"},
        {{"--frame-time", "1/60"}, "needs a positive number"},
        {{"--seed", "-1"}, "option '--seed' needs a whole number from 0 to 4294967295, not '-1'"},
        {{"--seed", "4294967296"}, "needs a whole number"},
        {{"--seed", "12abc"}, "needs a whole number"},
        {{"--clock", "yesterday"},
         "option '--clock' needs a UTC time like 2026-01-01T09:30:00Z from the years 1900 to 2199, not "
         "'yesterday'"},
        // Past what the clock's nanoseconds can count.
        {{"--clock", "9999-12-31T23:59:59Z"}, "from the years 1900 to 2199, not '9999-12-31T23:59:59Z'"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.front());
        try {
            CommandLine::Parse(args);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run; an exception of another type would end the
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const engine::ArgumentError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(message));
        }
    }
}

TEST(CommandLineTest, HelpHasAShortFormAndVersionIsAnOption) {
    EXPECT_TRUE(CommandLine::Parse({"-h"}).help);
    EXPECT_TRUE(CommandLine::Parse({"--headless", "-h"}).help);
    EXPECT_TRUE(CommandLine::Parse({"--version"}).version);
}

TEST(CommandLineTest, HelpListsEveryOption) {
    const std::string help = CommandLine::OptionsHelp();
    for (const char* option :
         {"--headless", "--script FILE", "--scene NAME", "--resources DIR", "--data-dir DIR",
          "--frame-time S", "--seed N", "--clock TIME", "--version", "-h, --help"}) {
        EXPECT_THAT(help, ::testing::HasSubstr(option));
    }
}

TEST(TimeTextTest, ParsesUtcAndOffsetTimes) {
    const auto base = sys_days(year(2026) / 1 / 1);
    // The expected UTC is the written time minus its offset. 01:00 at +02:00 falls on 23:00 of the
    // day before, base - 1 h; 23:00 at -05:30 is 28.5 hours after base, 04:30 of the next day.
    // Text without a zone is read as UTC.
    const std::vector<std::tuple<std::string, system_clock::time_point, seconds>> cases = {
        {"2026-01-01T09:30:00Z", base + hours(9) + minutes(30), seconds(0)},
        {"2026-01-01T09:30Z", base + hours(9) + minutes(30), seconds(0)},
        {"2026-01-01T09:30:15", base + hours(9) + minutes(30) + seconds(15), seconds(0)},
        {"2026-01-01T01:00:00+02:00", base - hours(1), hours(2)},
        {"2026-01-01T23:00:00-05:30", base + days(1) + hours(4) + minutes(30), -(hours(5) + minutes(30))},
        {"2024-02-29T00:00:00Z", sys_days(year(2024) / 2 / 29), seconds(0)},
    };
    for (const auto& [text, utc, offset] : cases) {
        SCOPED_TRACE(text);
        const auto parsed = TimeText::Parse(text);
        // Must stop the test on failure, because the next lines dereference the result.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->utc, utc);
        EXPECT_EQ(parsed->offset, offset);
    }
    // Dates are checked against the calendar: February 29 is refused for 2025 but accepted above
    // for 2024. Fields need their full width, and nothing may follow the zone.
    for (const char* bad :
         {"", "2026-01-01", "2026-01-01 09:30:00Z", "2026-1-01T09:30Z", "2026-02-30T00:00Z",
          "2025-02-29T00:00Z", "2026-13-01T00:00Z", "2026-01-01T24:00Z", "2026-01-01T09:60Z",
          "2026-01-01T09:30:60Z", "2026-01-01T09:30:00+2:00", "2026-01-01T09:30:00+02:60",
          "2026-01-01T09:30:00Zjunk", "2026-01-01T09:30:00.5Z"}) {
        EXPECT_FALSE(TimeText::Parse(bad)) << bad;
    }
}

TEST(TimeTextTest, FormatsUtcWithMillisecondsAndOffsets) {
    const auto t = sys_days(year(2026) / 3 / 4) + hours(5) + minutes(6) + seconds(7) + milliseconds(89);
    EXPECT_EQ(TimeText::Format(t), "2026-03-04T05:06:07.089Z");
    // The first 19 characters end after the seconds, "1999-12-31T00:00:00". The cut is needed
    // because the reader refuses fractions of a second, which the writer puts out.
    EXPECT_EQ(TimeText::Format(
                  TimeText::Parse(TimeText::Format(sys_days(year(1999) / 12 / 31)).substr(0, 19))->utc),
              "1999-12-31T00:00:00.000Z");
    EXPECT_EQ(TimeText::FormatOffset(seconds(0)), "+00:00");
    EXPECT_EQ(TimeText::FormatOffset(hours(2)), "+02:00");
    // The sign covers hours and minutes together: -19800 seconds gives "-05:30".
    EXPECT_EQ(TimeText::FormatOffset(-(hours(5) + minutes(30))), "-05:30");
}

}  // namespace
