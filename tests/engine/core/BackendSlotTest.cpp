/*
 * Checks that a backend slot is empty until an install, throws IoError when asked while empty, and
 * hands out the backend installed last. The slot is static state, so the test removes what it
 * installed.
 */
#include "engine/core/BackendSlot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CountingBackend {
    static constexpr const char* kKind = "counting";
    int (*count)() = nullptr;
};

TEST(BackendSlotTest, EmptyUntilInstalledThenTheLastInstallWins) {
    using Slot = engine::BackendSlot<CountingBackend>;
    EXPECT_FALSE(Slot::IsInstalled());
    try {
        Slot::Require("nothing can be counted");
        ADD_FAILURE() << "an empty slot answered";
    } catch (const engine::IoError& e) {
        // The message joins kKind with the text given to Require.
        EXPECT_EQ(std::string(e.what()), "no counting backend is installed: nothing can be counted");
    }
    // As the player's table installs the headless stand-in first and a real backend after it.
    Slot::Install({.count = [] { return 1; }});
    Slot::Install({.count = [] { return 2; }});
    EXPECT_EQ(Slot::Require("").count(), 2);
    Slot::Remove();
    EXPECT_FALSE(Slot::IsInstalled());
}

}  // namespace
