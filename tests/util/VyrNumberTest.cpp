/*
 * Pins the exact text FomatCoin gives for amounts from INT64_MIN to INT64_MAX, and then the
 * decimal separator it takes from the C++ global locale. The second test changes process-wide
 * state, so it builds its strings first, restores the locale, and compares last.
 */
#include "util/VyrNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <string>

namespace {

TEST(VyrNumberTest, FomatCoinWorkedExamples) {
    // The unit is picked before rounding, so 999995 gives "1000.00K" and not "1M". Exact halves go
    // to the even digit: 1235 gives 1.24K and so does 1245, while 1005000001 lies just past the
    // half and gives 1.01B.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0"},
        {-5, "-5"},
        {INT64_MIN, "-9223372036854775808"},
        {999, "999"},
        {1000, "1K"},
        {1005, "1.00K"},
        {1200, "1.2K"},
        {1201, "1.20K"},
        {1234, "1.23K"},
        {1235, "1.24K"},
        {1245, "1.24K"},
        {1500, "1.5K"},
        {1999, "2.00K"},
        {25000, "25K"},
        {999994, "999.99K"},
        {999995, "1000.00K"},
        {999999, "1000.00K"},
        {1000000, "1M"},
        {1234567, "1.23M"},
        {2500000, "2.5M"},
        {999999999, "1000.00M"},
        {1000000000, "1B"},
        {1500000000, "1.5B"},
        {1005000001, "1.01B"},
        {INT64_MAX, "9223372036.85B"},
    };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(VyrNumber::FomatCoin(n), expected) << n;
}

// A comma separator, installed in the C++ global locale for one test and put back afterwards.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(VyrNumberTest, FomatCoinUsesTheGlobalLocaleSeparator) {
    // The locale owns the facet passed to it and deletes it with the last locale that uses it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string shortest = VyrNumber::FomatCoin(1500);
    const std::string rounded = VyrNumber::FomatCoin(1999);
    const std::string whole = VyrNumber::FomatCoin(2000);
    std::locale::global(previous);
    EXPECT_EQ(shortest, "1,5K");
    EXPECT_EQ(rounded, "2,00K");
    EXPECT_EQ(whole, "2K");
}

}  // namespace
