// The cost of one durable preferences write, median and 99th percentile, at 10 and 1,000 keys, next to a
// baseline that rewrites a whole JSON file per change. Files go under the system temp folder (TMPDIR), so
// point TMPDIR at the disk of interest: on a RAM-backed folder fsync costs nothing and the figures mean
// little.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "engine/storage/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The plain way to keep preferences durable: every entry in memory, and on each change the whole file written
// to a temporary, flushed, renamed over the old one and the folder flushed.
class JsonFileStore {
  public:
    explicit JsonFileStore(fs::path file) : file_(std::move(file)) {}

    void SetInt(const std::string& key, int value) {
        entries_[key] = value;
        Save();
    }

  private:
    void Save() const {
        const std::string text = entries_.dump();
        fs::path temp = file_;
        temp += ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            ThrowErrno("open " + temp.string());
        }
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0) {
                ::close(fd);
                ThrowErrno("write " + temp.string());
            }
            done += static_cast<size_t>(n);
        }
        if (::fsync(fd) != 0) {
            ::close(fd);
            ThrowErrno("fsync " + temp.string());
        }
        ::close(fd);
        fs::rename(temp, file_);
        const int folder = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            ThrowErrno("open " + file_.parent_path().string());
        }
        ::fsync(folder);
        ::close(folder);
    }

    fs::path file_;
    nlohmann::json entries_ = nlohmann::json::object();
};

class TempFolder {
  public:
    TempFolder()
        : path_(fs::temp_directory_path() / ("bench-prefs-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(std::random_device{}()))) {
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

std::string KeyOf(int i) {
    return "settings.key" + std::to_string(i);
}

// Times each write on its own, since the tail (an fsync that waits on the disk) is what a frame would feel.
template <class Store>
void MeasureWrites(benchmark::State& state, Store& store) {
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; i < keys; ++i) {
        store.SetInt(KeyOf(i), i);
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.SetInt(KeyOf(i % keys), i);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++i;
    }
    std::sort(micros.begin(), micros.end());
    const auto percentile = [&](double p) {
        return micros[std::min(micros.size() - 1,
                               static_cast<size_t>(p * static_cast<double>(micros.size())))];
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = micros.back();
}

void BM_PreferencesStoreWrite(benchmark::State& state) {
    TempFolder folder;
    engine::Log log;
    int errors = 0;
    log.AddSink([&errors](engine::LogLevel level, const std::string&) {
        errors += level == engine::LogLevel::Error;
    });
    engine::PreferencesStore store(folder.Path() / "preferences.db", log);
    if (!store.IsPersistent()) {
        state.SkipWithError("the store could not open its file");
        return;
    }
    MeasureWrites(state, store);
    if (errors != 0) {
        state.SkipWithError("a write failed");
    }
}

void BM_JsonFileRewriteWrite(benchmark::State& state) {
    TempFolder folder;
    JsonFileStore store(folder.Path() / "preferences.json");
    MeasureWrites(state, store);
}

// A fixed count so every case times the same number of writes, enough for a meaningful 99th percentile.
constexpr int kWrites = 1000;

BENCHMARK(BM_PreferencesStoreWrite)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(kWrites)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonFileRewriteWrite)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(kWrites)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
