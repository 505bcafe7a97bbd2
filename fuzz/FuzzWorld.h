#pragma once
// A runtime for fuzz inputs, set up as the tests' (tests/support/FixedWorld.h): every type registered, a
// fixed wall clock and a seeded random source, so that an input replays the same way under the fuzzer and
// under the replay test; the repo's Resources/ and the preferences store in memory. The log has no sink:
// nothing is printed. Usage:
//   FuzzWorld world;
//   world.rt.Instantiate(tpl);

#include <filesystem>
#include <string_view>

#include "engine/runtime/Runtime.h"

class FuzzWorld {
  public:
    FuzzWorld();

    // CALLSIM_SOURCE_DIR from the environment, else the folder this was built from.
    static std::filesystem::path SourceDir();

    engine::Runtime rt;
};

// Stops the process so the fuzzer (or the replay test) reports the input: a broken promise of the code
// under test, not a rejected input.
[[noreturn]] void FuzzFail(std::string_view what);
