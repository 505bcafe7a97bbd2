/*
 * Builds a runtime around a data folder, captures its log and steps it frame by frame.
 * Construction settles the folders first, then hooks the log, then fixes the clock and random
 * source. The line queries read what the log has captured since construction or the last clear.
 */
#include "TestWorld.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "FixedWorld.h"

namespace {
std::atomic<int> counter{0};
}

std::filesystem::path TestWorld::SourceDir() {
    if (const char* dir = std::getenv("CALLSIM_SOURCE_DIR"))
        return dir;
    // Three steps up: tests/support/TestWorld.cpp, tests/support, tests, then the source root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

std::filesystem::path TestWorld::NewTempDir(const std::string& tag) {
    // mkdtemp makes a folder no one else has: a name built from the pid alone was taken again once pids
    // wrapped, and a folder left there by another user (a test run unprivileged) could not be cleared.
    std::string name = (std::filesystem::temp_directory_path() /
                        ("callsim-" + tag + "-" + std::to_string(counter++) + "-XXXXXX"))
                           .string();
    // mkdtemp overwrites the XXXXXX in place, so from here on `name` is the real path.
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::filesystem::filesystem_error("cannot make a temporary folder", name,
                                                std::error_code(errno, std::generic_category()));
    }
    // Readable by all, as before: some tests hand parts of it to an unprivileged child.
    namespace fs = std::filesystem;
    fs::permissions(name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return name;
}

// Fills the dataDir member while rt is being initialised, which works only because dataDir is
// declared before rt.
engine::RuntimeOptions TestWorld::MakeOptions(TestWorldOptions& options, std::filesystem::path& dataDir) {
    engine::RuntimeOptions o;
    o.resourcesDir = options.resourcesDir.empty() ? SourceDir() / "Resources" : options.resourcesDir;
    dataDir = options.dataDir.empty() ? NewTempDir("data") : options.dataDir;
    o.dataDir = dataDir;
    o.frameTime = 1.0 / 60.0;
    return o;
}

// MakeOptions leaves options.dataDir as it was, so empty still means the folder was made here. A
// caller's own folder is never removed.
TestWorld::TestWorld(TestWorldOptions options)
    : rt(MakeOptions(options, dataDir)), ownsDataDir_(options.dataDir.empty() && !options.keepDataDir) {
    // The sink writes to `log`, which is declared before rt and so outlives it.
    rt.GetLog().AddSink(
        [this](engine::LogLevel level, const std::string& text) { log.emplace_back(level, text); });
    MakeFixedWorld(rt);
}

TestWorld::~TestWorld() {
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}

void TestWorld::Frames(int count) {
    for (int i = 0; i < count; ++i)
        rt.Frame();
}

void TestWorld::Seconds(double seconds) {
    // The 1e-9 absorbs rounding: 0.05 s at 1/60 s a frame is 3 frames, and a sum a hair short of
    // 0.05 must not add a fourth. Zero or less runs none.
    const double until = rt.GetTime().UnscaledTime() + seconds - 1e-9;
    while (rt.GetTime().UnscaledTime() < until)
        rt.Frame();
}

std::vector<std::string> TestWorld::Lines(engine::LogLevel level) const {
    std::vector<std::string> lines;
    for (const auto& [l, text] : log) {
        if (l == level)
            lines.push_back(text);
    }
    return lines;
}

std::vector<std::string> TestWorld::AllLines() const {
    std::vector<std::string> lines;
    for (const auto& [l, text] : log)
        lines.push_back(engine::Log::Format(l, text));
    return lines;
}

bool TestWorld::LogContains(const std::string& text) const {
    for (const auto& [l, line] : log) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}
