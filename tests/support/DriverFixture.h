#pragma once
// The driver's test fixture: a fresh TestWorld with the player's driver writing to `out`. Run feeds script
// lines to the driver and returns what it printed, one entry a line. Usage:
//   class AdCommandsTest : public DriverFixture { ... };
//   EXPECT_THAT(Run("frames 3\n"), ElementsAre("> ran 3 frames: frame 3, time 0.05 s"));

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Driver.h"
#include "support/TestWorld.h"

class DriverFixture : public ::testing::Test {
  protected:
    std::vector<std::string> Run(const std::string& script);
    // Runs each case's line alone: it must print one reply starting with the case's text and count as one
    // error of the driver.
    void ExpectOneErrorEach(const std::vector<std::pair<std::string, std::string>>& cases);

    TestWorld world;
    std::ostringstream out;
    callsim::Driver driver{world.rt, out};
};
