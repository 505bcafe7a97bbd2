#include <gtest/gtest.h>

#include "app/Backends.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The backends a headless player runs with, so the engine's interfaces behave as in the player.
    callsim::Backends::Install(callsim::BackendMode::Headless);
    return RUN_ALL_TESTS();
}
