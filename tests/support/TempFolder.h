/*
 * Creates a uniquely named directory on construction and deletes it on destruction, so the object
 * has to outlive every use of the path.
 */
#pragma once
// A fresh folder under the system temp folder for one test, removed with everything in it.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TempFolder {
  public:
    explicit TempFolder(const std::string& tag = "test") {
        static std::atomic<int> counter{0};
        // The counter separates folders of one process, the pid those of different processes; the
        // random number covers a pid that comes round again.
        path_ = std::filesystem::temp_directory_path() /
                (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};
