/*
 * Feeds script text to the driver and returns what it printed as separate lines, clearing the
 * shared output before each run.
 */
#include "support/DriverFixture.h"

#include <gmock/gmock.h>

std::vector<std::string> DriverFixture::Run(const std::string& script) {
    std::istringstream in(script);
    out.str("");
    driver.Run(in);
    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);)
        lines.push_back(line);
    return lines;
}

void DriverFixture::ExpectOneErrorEach(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line.substr(0, 60));
        // The driver's error count runs on across scripts, so each case is measured against the
        // count just before it.
        const int errorsBefore = driver.ErrorCount();
        const auto printed = Run(line + "\n");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_THAT(printed[0], ::testing::StartsWith(expected));
        EXPECT_EQ(driver.ErrorCount(), errorsBefore + 1);
    }
}
