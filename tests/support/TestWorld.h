#pragma once
// A fresh runtime per test: every type registered, a fixed frame time (1/60 s), a manual wall clock (set to
// 2026-01-01 00:00:00 UTC, offset 0), a seeded random source, a captured debug log and a temporary data
// folder (removed afterwards). Resources come from the repo's Resources/ unless a folder is given. Usage:
//   TestWorld world;
//   auto& o = world.rt.CreateSceneObject("x");
//   world.Frames(3);
//   EXPECT_TRUE(world.Errors().empty());

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Runtime.h"

struct TestWorldOptions {
    std::filesystem::path resourcesDir;  // empty: the repo's Resources/
    bool keepDataDir = false;
    std::filesystem::path dataDir;  // empty: a new temporary folder
};

class TestWorld {
  public:
    explicit TestWorld(TestWorldOptions options = {});
    ~TestWorld();

    void Frames(int count);
    // Frames until `seconds` of game time have passed.
    void Seconds(double seconds);

    std::vector<std::string> Lines(engine::LogLevel level) const;
    std::vector<std::string> Errors() const { return Lines(engine::LogLevel::Error); }
    std::vector<std::string> Warnings() const { return Lines(engine::LogLevel::Warning); }
    std::vector<std::string> Infos() const { return Lines(engine::LogLevel::Info); }
    // Every line as "[info] text" etc., in order.
    std::vector<std::string> AllLines() const;
    void ClearLog() { log.clear(); }
    bool LogContains(const std::string& text) const;

    static std::filesystem::path SourceDir();
    static std::filesystem::path NewTempDir(const std::string& tag);

    std::filesystem::path dataDir;
    std::vector<std::pair<engine::LogLevel, std::string>> log;
    engine::Runtime rt;

  private:
    static engine::RuntimeOptions MakeOptions(TestWorldOptions& options, std::filesystem::path& dataDir);
    bool ownsDataDir_;
};
