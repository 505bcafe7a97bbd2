#include "FuzzWorld.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/RegisterAllTypes.h"

std::filesystem::path FuzzWorld::SourceDir() {
    if (const char* dir = std::getenv("CALLSIM_SOURCE_DIR"))
        return dir;
    return CALLSIM_SOURCE_DIR;
}

FuzzWorld::FuzzWorld()
    : rt({.resourcesDir = SourceDir() / "Resources", .dataDir = {}, .frameTime = 1.0 / 60.0}) {
    callsim::RegisterAllTypes(rt.Types());
    using namespace std::chrono;
    rt.GetClock().SetManual(system_clock::time_point(sys_days(year(2026) / 1 / 1)));
    rt.GetClock().SetUtcOffset(seconds(0));
    rt.GetRandom().Seed(12345);
    rt.GetDevice() = engine::Device{};
}

void FuzzFail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}
