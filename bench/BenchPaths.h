#pragma once
// Where the benchmarks find the built player and the packaged resources: the build folder is the parent of
// the benchmark's own folder (build/bench/X), unless CALLSIM_PLAYER or CALLSIM_RESOURCES say otherwise.

#include <cstdlib>
#include <filesystem>

namespace bench {

inline std::filesystem::path BuildDir() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path();
}

inline std::filesystem::path ResourcesDir() {
    if (const char* dir = std::getenv("CALLSIM_RESOURCES"); dir && *dir)
        return dir;
    return BuildDir() / "Resources";
}

inline std::filesystem::path PlayerPath() {
    if (const char* file = std::getenv("CALLSIM_PLAYER"); file && *file)
        return file;
    return BuildDir() / "callsim";
}

}  // namespace bench
