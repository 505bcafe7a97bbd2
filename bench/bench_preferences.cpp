// The cost of one durable preferences write, median and 99th percentile, at 10 and 1,000 keys, next to a
// baseline that rewrites a whole JSON file per change. Files go under the system temp folder (TMPDIR), so
// point TMPDIR at the disk of interest: on a RAM-backed folder fsync costs nothing and the figures mean
// little. The run states the folder, its file system and device; when the folder is on a block device, each
// case also counts the device's write and flush requests per write (device-wide, so other programs' I/O is
// counted too).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "engine/storage/PreferencesStore.h"
#include "tests/support/TempFolder.h"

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

// What the disk itself allows for one durable write, for scale: one 4 KiB block overwritten inside a file
// whose blocks are all written already, then fdatasync (a data write and a cache flush, no journal commit),
// or the fdatasync alone with nothing to write (just the flush). No store can acknowledge a write durably
// for less than the first.
class DiskFloor {
  public:
    static constexpr size_t kBlock = 4096;
    static constexpr size_t kBlocks = 256;

    DiskFloor(const fs::path& file, bool writeBlock)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)), writeBlock_(writeBlock) {
        if (fd_ < 0) {
            ThrowErrno("open " + file.string());
        }
        const std::string zeros(kBlock * kBlocks, '\0');
        if (::pwrite(fd_, zeros.data(), zeros.size(), 0) != static_cast<ssize_t>(zeros.size()) ||
            ::fsync(fd_) != 0) {
            ThrowErrno("preallocate " + file.string());
        }
    }
    ~DiskFloor() { ::close(fd_); }
    DiskFloor(const DiskFloor&) = delete;
    DiskFloor& operator=(const DiskFloor&) = delete;

    void SetInt(const std::string&, int value) {
        if (writeBlock_) {
            block_[0] = static_cast<char>(value);
            const auto at = static_cast<off_t>((static_cast<size_t>(value) % kBlocks) * kBlock);
            if (::pwrite(fd_, block_, kBlock, at) != static_cast<ssize_t>(kBlock)) {
                ThrowErrno("pwrite");
            }
        }
        if (::fdatasync(fd_) != 0) {
            ThrowErrno("fdatasync");
        }
    }

  private:
    int fd_;
    bool writeBlock_;
    char block_[kBlock] = {};
};

// The block device under a folder: its stat file in sysfs, the whole disk's for a partition (flushes are
// counted there). Empty for a folder on no block device (tmpfs, overlay).
fs::path DeviceStatFile(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || major(info.st_dev) == 0) {
        return {};
    }
    std::error_code ec;
    fs::path device = fs::canonical(
        "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev)),
        ec);
    if (ec) {
        return {};
    }
    if (fs::exists(device / "partition", ec)) {
        device = device.parent_path();
    }
    return fs::exists(device / "stat", ec) ? device / "stat" : fs::path();
}

std::string FileSystemName(const fs::path& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0) {
        return "unknown";
    }
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:
            return "ext2/3/4";
        case 0x58465342:
            return "xfs";
        case 0x9123683E:
            return "btrfs";
        case 0x01021994:
            return "tmpfs (RAM: fsync is free, figures mean little)";
        case 0x794C7630:
            return "overlayfs";
        default:
            return "other";
    }
}

// Write requests (flushes left out), sectors written and flush requests completed so far on the device.
struct DeviceCounts {
    double writes = 0;
    double sectors = 0;
    double flushes = 0;
};

bool ReadDeviceCounts(const fs::path& statFile, DeviceCounts& out) {
    std::ifstream in(statFile);
    double field[17] = {};
    for (double& value : field) {
        if (!(in >> value)) {
            return false;
        }
    }
    // Fields 5 and 7 count writes and sectors written, field 16 flushes; the kernel counts each flush as a
    // write request too.
    out = {field[4] - field[15], field[6], field[15]};
    return true;
}

std::string KeyOf(int i) {
    return "settings.key" + std::to_string(i);
}

// The p-th fraction of sorted timings.
double Percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
}

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Times each write on its own, since the tail (an fsync that waits on the disk) is what a frame would feel.
template <class Store>
void MeasureWrites(benchmark::State& state, Store& store, const fs::path& folder, bool fill = true) {
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; fill && i < keys; ++i) {
        store.SetInt(KeyOf(i), i);
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    const fs::path statFile = DeviceStatFile(folder);
    DeviceCounts before;
    const bool counted = !statFile.empty() && ReadDeviceCounts(statFile, before);
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.SetInt(KeyOf(i % keys), i);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++i;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
    DeviceCounts after;
    if (counted && ReadDeviceCounts(statFile, after)) {
        const double writes = static_cast<double>(micros.size());
        state.counters["dev_writes"] = (after.writes - before.writes) / writes;
        state.counters["dev_KiB"] = (after.sectors - before.sectors) * 512 / 1024 / writes;
        state.counters["dev_flushes"] = (after.flushes - before.flushes) / writes;
    }
}

// The keys are written in an earlier session, as a player's store holds them from the runs before: the timed
// writes are those of a session that has just opened the file, not of one that has already cycled its
// write-ahead log many times over.
void FillInAnEarlierSession(const fs::path& file, int keys, engine::Log& log) {
    engine::PreferencesStore store(file, log);
    for (int i = 0; i < keys; ++i) {
        store.SetInt(KeyOf(i), i);
    }
}

void BM_PreferencesStoreWrite(benchmark::State& state) {
    TempFolder folder{"bench-prefs"};
    engine::Log log;
    int errors = 0;
    log.AddSink([&errors](engine::LogLevel level, const std::string&) {
        errors += level == engine::LogLevel::Error;
    });
    FillInAnEarlierSession(folder.Path() / "preferences.db", static_cast<int>(state.range(0)), log);
    engine::PreferencesStore store(folder.Path() / "preferences.db", log);
    if (!store.IsPersistent()) {
        state.SkipWithError("the store could not open its file");
        return;
    }
    MeasureWrites(state, store, folder.Path(), false);
    if (errors != 0) {
        state.SkipWithError("a write failed");
    }
}

void BM_JsonFileRewriteWrite(benchmark::State& state) {
    TempFolder folder{"bench-prefs"};
    JsonFileStore store(folder.Path() / "preferences.json");
    MeasureWrites(state, store, folder.Path());
}

// The store and the baseline in turns, one write each per iteration, so a change in the disk's speed during
// the run (other programs' I/O) falls on both alike; the ratios are of their medians and 99th percentiles.
void BM_SideBySide(benchmark::State& state) {
    TempFolder folder{"bench-prefs"};
    engine::Log log;
    int errors = 0;
    log.AddSink([&errors](engine::LogLevel level, const std::string&) {
        errors += level == engine::LogLevel::Error;
    });
    const int keys = static_cast<int>(state.range(0));
    FillInAnEarlierSession(folder.Path() / "preferences.db", keys, log);
    engine::PreferencesStore store(folder.Path() / "preferences.db", log);
    JsonFileStore baseline(folder.Path() / "preferences.json");
    if (!store.IsPersistent()) {
        state.SkipWithError("the store could not open its file");
        return;
    }
    for (int i = 0; i < keys; ++i) {
        baseline.SetInt(KeyOf(i), i);
    }
    std::vector<double> storeMicros;
    std::vector<double> baselineMicros;
    int i = 0;
    for (auto _ : state) {
        const std::string key = KeyOf(i % keys);
        auto start = std::chrono::steady_clock::now();
        store.SetInt(key, i);
        storeMicros.push_back(MicrosSince(start));
        start = std::chrono::steady_clock::now();
        baseline.SetInt(key, i);
        baselineMicros.push_back(MicrosSince(start));
        ++i;
    }
    std::sort(storeMicros.begin(), storeMicros.end());
    std::sort(baselineMicros.begin(), baselineMicros.end());
    state.counters["store_p50_us"] = Percentile(storeMicros, 0.50);
    state.counters["store_p99_us"] = Percentile(storeMicros, 0.99);
    state.counters["baseline_p50_us"] = Percentile(baselineMicros, 0.50);
    state.counters["baseline_p99_us"] = Percentile(baselineMicros, 0.99);
    state.counters["x_p50"] = Percentile(baselineMicros, 0.50) / Percentile(storeMicros, 0.50);
    state.counters["x_p99"] = Percentile(baselineMicros, 0.99) / Percentile(storeMicros, 0.99);
    if (errors != 0) {
        state.SkipWithError("a write failed");
    }
}

// The store against the disk's floor (one 4 KiB overwrite + fdatasync) and the whole-file rewrite, in
// turns, one write of each per iteration, so that other programs' I/O falls on all three alike. The target
// is the store within 1.3 x the floor at the median and 2 x at the 99th percentile.
void BM_StoreAgainstFloor(benchmark::State& state) {
    TempFolder folder{"bench-prefs"};
    engine::Log log;
    int errors = 0;
    log.AddSink([&errors](engine::LogLevel level, const std::string&) {
        errors += level == engine::LogLevel::Error;
    });
    const int keys = static_cast<int>(state.range(0));
    FillInAnEarlierSession(folder.Path() / "preferences.db", keys, log);
    engine::PreferencesStore store(folder.Path() / "preferences.db", log);
    DiskFloor floor(folder.Path() / "floor.bin", true);
    JsonFileStore rewrite(folder.Path() / "preferences.json");
    if (!store.IsPersistent()) {
        state.SkipWithError("the store could not open its file");
        return;
    }
    for (int i = 0; i < keys; ++i) {
        rewrite.SetInt(KeyOf(i), i);
    }
    std::vector<double> storeMicros;
    std::vector<double> floorMicros;
    std::vector<double> rewriteMicros;
    int i = 0;
    for (auto _ : state) {
        const std::string key = KeyOf(i % keys);
        auto start = std::chrono::steady_clock::now();
        store.SetInt(key, i);
        storeMicros.push_back(MicrosSince(start));
        start = std::chrono::steady_clock::now();
        floor.SetInt(key, i);
        floorMicros.push_back(MicrosSince(start));
        start = std::chrono::steady_clock::now();
        rewrite.SetInt(key, i);
        rewriteMicros.push_back(MicrosSince(start));
        ++i;
    }
    for (auto* list : {&storeMicros, &floorMicros, &rewriteMicros}) {
        std::sort(list->begin(), list->end());
    }
    const double storeP50 = Percentile(storeMicros, 0.50);
    const double storeP99 = Percentile(storeMicros, 0.99);
    state.counters["store_p50_us"] = storeP50;
    state.counters["store_p99_us"] = storeP99;
    state.counters["floor_p50_us"] = Percentile(floorMicros, 0.50);
    state.counters["floor_p99_us"] = Percentile(floorMicros, 0.99);
    state.counters["rewrite_p50_us"] = Percentile(rewriteMicros, 0.50);
    state.counters["floor_x_p50"] = storeP50 / Percentile(floorMicros, 0.50);
    state.counters["floor_x_p99"] = storeP99 / Percentile(floorMicros, 0.99);
    state.counters["rewrite_x_p50"] = Percentile(rewriteMicros, 0.50) / storeP50;
    state.counters["rewrite_x_p99"] = Percentile(rewriteMicros, 0.99) / storeP99;
    if (errors != 0) {
        state.SkipWithError("a write failed");
    }
}

// Arguments: the keys (only the warm-up count here) and whether a block is written before the flush.
void BM_DiskFloor(benchmark::State& state) {
    TempFolder folder{"bench-prefs"};
    DiskFloor floor(folder.Path() / "floor.bin", state.range(1) != 0);
    MeasureWrites(state, floor, folder.Path());
    state.SetLabel(state.range(1) != 0 ? "4 KiB overwrite + fdatasync" : "fdatasync alone (flush)");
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
BENCHMARK(BM_SideBySide)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(kWrites)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreAgainstFloor)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(kWrites)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiskFloor)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Iterations(kWrites)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const TempFolder probe{"bench-prefs"};
    const fs::path statFile = DeviceStatFile(probe.Path());
    benchmark::AddCustomContext("temp_folder", fs::temp_directory_path().string());
    benchmark::AddCustomContext("file_system", FileSystemName(probe.Path()));
    benchmark::AddCustomContext("device",
                                statFile.empty() ? "none" : statFile.parent_path().filename().string());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
