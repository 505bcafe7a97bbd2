#pragma once
// Test worlds for the player-data modules: the module's types registered, and a data folder that outlives the
// worlds made on it, so that a "restart" is a second world on the same folder (the first must be gone: the
// preferences store holds its file exclusively).
// Usage:
//   PlayerDataLaunches app;
//   { auto first = app.Launch(); ... }
//   auto second = app.Launch(std::chrono::seconds(100));   // its wall clock 100 s after the worlds' start

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "playerdata/RegisterPlayerDataTypes.h"
#include "support/TestWorld.h"

class PlayerDataLaunches {
  public:
    PlayerDataLaunches()
        : dataDir(TestWorld::NewTempDir("playerdata")), resourcesDir(dataDir / "Resources") {}
    ~PlayerDataLaunches() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    PlayerDataLaunches(const PlayerDataLaunches&) = delete;
    PlayerDataLaunches& operator=(const PlayerDataLaunches&) = delete;

    // A world on the shared data folder (and, once WriteResource was used, on the resources written here),
    // its wall clock `later` after the test worlds' 2026-01-01 00:00:00 UTC.
    std::unique_ptr<TestWorld> Launch(std::chrono::seconds later = std::chrono::seconds(0)) {
        TestWorldOptions options;
        options.dataDir = dataDir;
        if (std::filesystem::exists(resourcesDir))
            options.resourcesDir = resourcesDir;
        auto world = std::make_unique<TestWorld>(options);
        RegisterPlayerDataTypes(world->rt.Types());
        world->rt.GetClock().Advance(later);
        return world;
    }

    // Writes a packaged resource file ("Scenes/Second.scene.json") for the worlds launched afterwards.
    void WriteResource(const std::string& file, const std::string& text) {
        const std::filesystem::path path = resourcesDir / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    std::filesystem::path dataDir;
    std::filesystem::path resourcesDir;
};
