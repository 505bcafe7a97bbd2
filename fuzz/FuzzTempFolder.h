#pragma once
// A private temporary folder for one fuzz process ("<tmp>/callsim-fuzz-<tag>-<pid>"), made empty at first use
// and removed when the process ends normally. Usage:
//   static const FuzzTempFolder folder("zip");
//   std::ofstream(folder.Path() / "input.zip") << ...;

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class FuzzTempFolder {
  public:
    explicit FuzzTempFolder(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() /
                ("callsim-fuzz-" + tag + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~FuzzTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzTempFolder(const FuzzTempFolder&) = delete;
    FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};
