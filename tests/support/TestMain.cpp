#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessBackend.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The headless backend alone: the recorder, null fonts and blank pictures.
    engine::HeadlessBackend::Install();
    return RUN_ALL_TESTS();
}
