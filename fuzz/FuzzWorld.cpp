#include "FuzzWorld.h"

#include <cstdio>
#include <cstdlib>

#include "engine/backend/headless/HeadlessBackend.h"
#include "tests/support/FixedWorld.h"

std::filesystem::path FuzzWorld::SourceDir() {
    if (const char* dir = std::getenv("CALLSIM_SOURCE_DIR"))
        return dir;
    return CALLSIM_SOURCE_DIR;
}

FuzzWorld::FuzzWorld()
    : rt({.resourcesDir = SourceDir() / "Resources", .dataDir = {}, .frameTime = 1.0 / 60.0}) {
    // The headless backend alone (recorder, null fonts, blank pictures); nothing has been loaded yet.
    engine::HeadlessBackend::Install();
    MakeFixedWorld(rt);
}

void FuzzFail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}
