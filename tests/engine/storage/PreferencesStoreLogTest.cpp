// The store's write-ahead log: sized once and overwritten in place, kept across sessions, folded into the
// file at close, and never the reason an acknowledged write is lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/storage/PreferencesStore.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PreferencesStore;
using ::testing::IsEmpty;

fs::path LogOf(const fs::path& file) {
    fs::path wal = file;
    wal += "-wal";
    return wal;
}

std::string KeyOf(int i) {
    return "key" + std::to_string(i);
}

// More writes than fit between two checkpoints (256), so the log is restarted and overwritten.
constexpr int kManyWrites = 600;
constexpr int kKeys = 100;

TEST(PreferencesStoreLog, IsSizedOnceThenOverwrittenInPlaceAndKept) {
    TempFolder folder{"prefs-log-test"};
    const fs::path file = folder.Path() / "prefs.db";
    CapturedLog log;
    uintmax_t sized = 0;
    {
        PreferencesStore store(file, log.log);
        ASSERT_TRUE(store.IsPersistent());
        sized = fs::file_size(LogOf(file));
        // Room for every write between two checkpoints (256 pages of 4 KiB, each behind a 24-byte header).
        EXPECT_GE(sized, 256u * (4096u + 24u));
        for (int i = 0; i < kManyWrites; ++i) {
            store.SetInt(KeyOf(i % kKeys), i);
        }
        EXPECT_EQ(fs::file_size(LogOf(file)), sized) << "the log grew instead of being reused";
    }
    EXPECT_EQ(fs::file_size(LogOf(file)), sized) << "the log was not kept at its size";
    PreferencesStore reopened(file, log.log);
    ASSERT_TRUE(reopened.IsPersistent());
    for (int k = 0; k < kKeys; ++k) {
        ASSERT_EQ(reopened.GetInt(KeyOf(k), -1), kManyWrites - kKeys + k) << KeyOf(k);
    }
    EXPECT_EQ(fs::file_size(LogOf(file)), sized);
    EXPECT_THAT(log.lines, IsEmpty());
}

// After a clean close the file alone holds every value, and the log kept beside it holds nothing that could
// be replayed: not onto the file, nor onto an older copy of it put back in its place.
TEST(PreferencesStoreLog, AfterACloseTheFileAloneHoldsEverythingAndTheLogNothing) {
    TempFolder folder{"prefs-log-test"};
    const fs::path file = folder.Path() / "prefs.db";
    const fs::path older = folder.Path() / "older.db";
    CapturedLog log;
    const auto writeRound = [&](int round) {
        PreferencesStore store(file, log.log);
        ASSERT_TRUE(store.IsPersistent());
        for (int i = 0; i < kManyWrites / 2; ++i) {
            store.SetString(KeyOf(i % kKeys),
                            "round " + std::to_string(round) + " write " + std::to_string(i));
        }
        store.SetInt("round" + std::to_string(round), round);
    };
    const auto expectRound = [&](const fs::path& at, int round) {
        PreferencesStore store(at, log.log);
        ASSERT_TRUE(store.IsPersistent());
        const int last = kManyWrites / 2 - kKeys;
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(store.GetString(KeyOf(k)),
                      "round " + std::to_string(round) + " write " + std::to_string(last + k))
                << at << " " << KeyOf(k);
        }
        EXPECT_EQ(store.GetInt("round" + std::to_string(round), -1), round) << at;
        EXPECT_FALSE(store.HasKey("round" + std::to_string(round + 1))) << at;
    };

    writeRound(1);
    fs::copy_file(file, older);
    writeRound(2);
    ASSERT_TRUE(fs::exists(LogOf(file)));

    TempFolder alone{"prefs-log-test"};
    fs::copy_file(file, alone.Path() / "prefs.db");
    expectRound(alone.Path() / "prefs.db", 2);

    fs::copy_file(older, file, fs::copy_options::overwrite_existing);
    expectRound(file, 1);
    EXPECT_THAT(log.lines, IsEmpty());
}

// A file layer under SQLite that models a power cut: for each file it keeps the bytes as of its last sync,
// which is all a disk is bound to hold after losing power. Installed as the default while alive, so a store
// opened meanwhile runs on it (its own direct writes to the log too, as they go through SQLite's file
// handle).
class PowerCutFiles {
  public:
    using Images = std::map<std::string, std::string>;

    PowerCutFiles() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "power-cut";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~PowerCutFiles() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    PowerCutFiles(const PowerCutFiles&) = delete;
    PowerCutFiles& operator=(const PowerCutFiles&) = delete;

    // What the disk would hold if the power went now.
    const Images& Synced() const { return synced_; }

  private:
    struct alignas(8) File {
        sqlite3_file base;
        PowerCutFiles* owner;
        std::string* path;
        sqlite3_file* real;
    };

    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<PowerCutFiles*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            return rc;
        }
        f->owner = self;
        f->path = new std::string(name != nullptr ? name : "");
        f->base.pMethods = &kMethods;
        return SQLITE_OK;
    }

    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* self = static_cast<PowerCutFiles*>(vfs->pAppData);
        self->synced_.erase(name);
        return self->real_->xDelete(self->real_, name, syncDir);
    }

    static int Close(sqlite3_file* file) {
        auto* f = reinterpret_cast<File*>(file);
        const int rc = f->real->pMethods->xClose(f->real);
        delete f->path;
        return rc;
    }

    static int Sync(sqlite3_file* file, int flags) {
        auto* f = reinterpret_cast<File*>(file);
        const int rc = f->real->pMethods->xSync(f->real, flags);
        sqlite3_int64 size = 0;
        if (rc != SQLITE_OK || f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK) {
            return rc;
        }
        std::string bytes(static_cast<size_t>(size), '\0');
        if (size > 0 &&
            f->real->pMethods->xRead(f->real, bytes.data(), static_cast<int>(size), 0) != SQLITE_OK) {
            return SQLITE_IOERR_FSYNC;
        }
        f->owner->synced_[*f->path] = std::move(bytes);
        return SQLITE_OK;
    }

    static constexpr sqlite3_io_methods kMethods = {
        3,
        &Close,
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return Real(f)->pMethods->xRead(Real(f), p, n, at);
        },
        [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            return Real(f)->pMethods->xWrite(Real(f), p, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
        &Sync,
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Real(f)->pMethods->xFetch(Real(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return Real(f)->pMethods->xUnfetch(Real(f), at, p);
        },
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    Images synced_;
};

// The power goes at random moments while a store writes: each time, the disk as it would be (only synced
// bytes) is laid out in a fresh folder, and every write acknowledged so far must be in the store opened
// there, through several checkpoints and reuses of the log.
TEST(PreferencesStoreLog, APowerCutLosesNoAcknowledgedWrite) {
    constexpr int kWrites = kManyWrites;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<int> cuts = {0, kWrites};
    for (int i = 0; i < 6; ++i) {
        cuts.push_back(std::uniform_int_distribution<int>(1, kWrites - 1)(random));
    }
    TempFolder folder{"prefs-log-test"};
    const fs::path file = folder.Path() / "prefs.db";
    std::vector<std::pair<int, PowerCutFiles::Images>> disks;
    {
        const PowerCutFiles files;
        Log log;
        PreferencesStore store(file, log);
        ASSERT_TRUE(store.IsPersistent());
        for (int i = 0; i <= kWrites; ++i) {
            if (std::find(cuts.begin(), cuts.end(), i) != cuts.end()) {
                disks.emplace_back(i, files.Synced());
            }
            if (i < kWrites) {
                store.SetInt(KeyOf(i), i);
            }
        }
    }
    for (const auto& [acknowledged, images] : disks) {
        SCOPED_TRACE("power cut after " + std::to_string(acknowledged) + " writes");
        TempFolder after{"prefs-log-test"};
        for (const auto& [path, bytes] : images) {
            ASSERT_EQ(fs::path(path).parent_path(), folder.Path());
            std::ofstream(after.Path() / fs::path(path).filename(), std::ios::binary) << bytes;
        }
        CapturedLog log;
        PreferencesStore store(after.Path() / "prefs.db", log.log);
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_THAT(log.lines, IsEmpty());
        for (int i = 0; i < acknowledged; ++i) {
            ASSERT_EQ(store.GetInt(KeyOf(i), -1), i) << KeyOf(i);
        }
    }
}

// Sessions one after another on the same file, each killed at a random point (before its first write too,
// possibly while the log is being sized), so later sessions overwrite a log full of earlier frames. Every
// acknowledged write must be in the reopened store, and nothing written after the one in flight.
TEST(PreferencesStoreLog, KilledWritersOnAReusedLogLoseNoAcknowledgedWrite) {
    constexpr int kRounds = 6;
    constexpr int kMaxWrites = 600;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempFolder folder{"prefs-log-test"};
    const fs::path file = folder.Path() / "prefs.db";
    const auto valueOf = [](int round, int i) { return round * 100000 + i; };

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(acks[0]);
            Log log;
            PreferencesStore store(file, log);
            if (!store.IsPersistent()) {
                ::_exit(2);
            }
            for (int i = 0; i < kMaxWrites; ++i) {
                store.SetInt(KeyOf(i), valueOf(round, i));
                const char ack = 1;
                if (::write(acks[1], &ack, 1) != 1) {
                    ::_exit(3);
                }
            }
            ::_exit(0);
        }
        ::close(acks[1]);
        // Past a checkpoint at most, or before the first write at least.
        const int killAfter = std::uniform_int_distribution<int>(0, 400)(random);
        int acknowledged = 0;
        char buffer[256];
        while (acknowledged < killAfter) {
            const ssize_t n = ::read(acks[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            acknowledged += static_cast<int>(n);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (ssize_t n; (n = ::read(acks[0], buffer, sizeof buffer)) > 0;) {
            acknowledged += static_cast<int>(n);
        }
        ::close(acks[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;
        ASSERT_LT(acknowledged, kMaxWrites);

        CapturedLog log;
        PreferencesStore store(file, log.log);
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_THAT(log.lines, IsEmpty());
        for (int i = 0; i < acknowledged; ++i) {
            ASSERT_EQ(store.GetInt(KeyOf(i), -1), valueOf(round, i)) << KeyOf(i);
        }
        // The write in flight may or may not have landed; none after it can have.
        for (int i = acknowledged + 1; i < kMaxWrites; ++i) {
            ASSERT_NE(store.GetInt(KeyOf(i), -1), valueOf(round, i)) << KeyOf(i);
        }
    }
}

}  // namespace
