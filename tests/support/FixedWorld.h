#pragma once
// The world every test and fuzz input runs in, so that a run replays the same way anywhere: every type
// registered, a fixed wall clock (2026-01-01 00:00:00 UTC, offset 0), a seeded random source and a default
// device.

#include <chrono>

#include "app/RegisterAllTypes.h"
#include "engine/runtime/Runtime.h"

inline void MakeFixedWorld(engine::Runtime& rt) {
    callsim::RegisterAllTypes(rt.Types());
    using namespace std::chrono;
    rt.GetClock().SetManual(system_clock::time_point(sys_days(year(2026) / 1 / 1)));
    rt.GetClock().SetUtcOffset(seconds(0));
    rt.GetRandom().Seed(12345);
    rt.GetDevice() = engine::Device{};
}
