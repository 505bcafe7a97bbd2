#pragma once
// What the player's command line asks for (CommandLine::Parse fills it). Empty paths and absent values mean
// "use the default", which the player resolves: the Resources folder next to the executable, the per-user
// data folder, the system wall clock, a random seed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace callsim {

struct PlayerOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string scene = "Main";
    std::filesystem::path resourcesDir;
    std::filesystem::path dataDir;
    // Driver commands come from here; standard input when absent.
    std::optional<std::filesystem::path> script;
    double frameTime = 1.0 / 60.0;
    std::optional<std::uint32_t> seed;
    // The manual wall clock (UTC) and the local offset that goes with it.
    std::optional<std::chrono::system_clock::time_point> clock;
    std::chrono::seconds utcOffset{0};
};

}  // namespace callsim
