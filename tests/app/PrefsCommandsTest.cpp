/*
 * Runs the prefs commands through the driver against a live runtime, checking the line each one
 * prints and then what is left in the preferences store.
 */
#include "app/PrefsCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/storage/PreferencesStore.h"
#include "support/DriverFixture.h"

namespace {

class PrefsCommandsTest : public DriverFixture {
  protected:
    PrefsCommandsTest() { callsim::PrefsCommands::Register(driver); }
};

TEST_F(PrefsCommandsTest, ReadsAndWritesTheRuntimesStore) {
    world.rt.Preferences().SetInt("DiamondLiveData", 12);
    // The cases share one store, so order matters: Name goes from text to -7 to an empty string,
    // the value checked after the loop. 2147483648 is one past the largest 32-bit integer.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"prefs get DiamondLiveData", "> DiamondLiveData = 12"},
        {"prefs get Nothing", "> Nothing is not set"},
        {"prefs set Name \"Quirra here\"", "> Name = \"Quirra here\""},
        {"prefs set-int Name -7", "> Name = -7"},
        {"prefs set Name \"\"", "> Name = \"\""},
        {"prefs set-int Big 2147483648", "> error: prefs: '2147483648' is not a 32-bit integer"},
        {"prefs set-int Big 1x", "> error: prefs: '1x' is not a 32-bit integer"},
        {"prefs drop Name", "> error: prefs: 'drop' is none of get, set, set-int"},
        {"prefs", "> error: prefs: expects get, set or set-int"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        // A single matcher also demands exactly one element of output per command.
        EXPECT_THAT(Run(line + "\n"), ::testing::ElementsAre(::testing::StartsWith(expected)));
    }
    // What the commands wrote is in the store itself, with its type.
    EXPECT_EQ(world.rt.Preferences().GetString("Name", "absent"), "");
    // Both refused set-int lines must fail before storing anything, even a partly parsed 1.
    EXPECT_FALSE(world.rt.Preferences().HasKey("Big"));
}

}  // namespace
