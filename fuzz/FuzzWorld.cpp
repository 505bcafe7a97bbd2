#include "FuzzWorld.h"

#include <cstdio>
#include <cstdlib>

#include "app/Backends.h"
#include "tests/support/FixedWorld.h"

std::filesystem::path FuzzWorld::SourceDir() {
    if (const char* dir = std::getenv("CALLSIM_SOURCE_DIR"))
        return dir;
    return CALLSIM_SOURCE_DIR;
}

FuzzWorld::FuzzWorld()
    : rt({.resourcesDir = SourceDir() / "Resources", .dataDir = {}, .frameTime = 1.0 / 60.0}) {
    // The backends a headless player runs with; nothing has been loaded yet.
    callsim::Backends::Install(callsim::BackendMode::Headless);
    MakeFixedWorld(rt);
}

void FuzzFail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}
