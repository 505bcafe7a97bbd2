#include "engine/storage/PreferencesStore.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PreferencesStore;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(std::random_device{}()));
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

struct CapturedLog {
    CapturedLog() {
        log.AddSink([this](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    }
    Log log;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every entry under a folder with its mode and, for files, their size and a hash of their bytes: equal
// snapshots mean nothing was touched, and a failure prints short lines.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ostringstream line;
        line << (entry.is_directory() ? "folder" : "file") << " mode " << std::oct
             << static_cast<int>(entry.status().permissions()) << std::dec;
        if (!entry.is_directory()) {
            const std::string bytes = ReadBytes(entry.path());
            line << " size " << bytes.size() << " hash " << std::hash<std::string>{}(bytes);
        }
        entries[fs::relative(entry.path(), folder).string()] = line.str();
    }
    return entries;
}

// Runs a statement on a database file directly, as another program would.
void ExecRaw(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// The same behaviour is expected from a memory store and a file store; the file store also restarts.
class PreferencesStoreBehaviour : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { Reopen(); }
    void TearDown() override {
        store_.reset();
        EXPECT_THAT(log_.lines, IsEmpty());
    }

    // Closes and reopens a file store, as a restart of the player would; a memory store just stays.
    void Reopen() {
        if (!GetParam()) {
            if (!store_) {
                store_ = std::make_unique<PreferencesStore>(log_.log);
            }
            return;
        }
        store_.reset();
        store_ = std::make_unique<PreferencesStore>(folder_.Path() / "prefs.db", log_.log);
        ASSERT_TRUE(store_->IsPersistent());
    }

    TempFolder folder_;
    CapturedLog log_;
    std::unique_ptr<PreferencesStore> store_;
};

TEST_P(PreferencesStoreBehaviour, SetsGetsAndDeletes) {
    EXPECT_EQ(store_->GetInt("volume"), 0);
    EXPECT_EQ(store_->GetInt("volume", 42), 42);
    EXPECT_EQ(store_->GetString("name", "nobody"), "nobody");
    EXPECT_FALSE(store_->HasKey("volume"));

    store_->SetInt("volume", 7);
    store_->SetString("name", "Ada");
    store_->SetInt("gone", 1);
    store_->DeleteKey("gone");
    store_->DeleteKey("never there");
    store_->SetInt("volume", 8);

    const auto check = [this] {
        EXPECT_EQ(store_->GetInt("volume", 42), 8);
        EXPECT_EQ(store_->GetString("name"), "Ada");
        EXPECT_TRUE(store_->HasKey("volume"));
        EXPECT_FALSE(store_->HasKey("gone"));
        EXPECT_EQ(store_->GetInt("gone", -1), -1);
    };
    check();
    Reopen();
    check();

    store_->DeleteAll();
    EXPECT_FALSE(store_->HasKey("volume"));
    EXPECT_FALSE(store_->HasKey("name"));
    Reopen();
    EXPECT_FALSE(store_->HasKey("volume"));
    EXPECT_FALSE(store_->HasKey("name"));

    store_->SetInt("volume", 3);
    Reopen();
    EXPECT_EQ(store_->GetInt("volume"), 3);
}

TEST_P(PreferencesStoreBehaviour, IntAndTextAreSeparateKinds) {
    store_->SetInt("a", 5);
    EXPECT_EQ(store_->GetString("a", "default"), "default");
    store_->SetString("a", "five");
    EXPECT_EQ(store_->GetInt("a", -1), -1);
    store_->SetString("b", "12");
    store_->SetInt("b", 12);
    store_->SetInt("min", INT_MIN);
    store_->SetInt("max", INT_MAX);

    const auto check = [this] {
        EXPECT_EQ(store_->GetString("a"), "five");
        EXPECT_EQ(store_->GetInt("a", -1), -1);
        EXPECT_EQ(store_->GetInt("b"), 12);
        EXPECT_EQ(store_->GetString("b", "default"), "default");
        EXPECT_EQ(store_->GetInt("min"), INT_MIN);
        EXPECT_EQ(store_->GetInt("max"), INT_MAX);
    };
    check();
    Reopen();
    check();
}

TEST_P(PreferencesStoreBehaviour, TextsKeepEveryByte) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "the empty key"},
        {"empty value", ""},
        {"quotes '\"`", "it's \"quoted\" `twice`"},
        {"'); DROP TABLE entries; --", "'); DELETE FROM entries; --"},
        {std::string("nul\0inside", 10), std::string("a\0b\0", 4)},
        {"ключ 鍵 ü", "😀 ünïcødé"},
        {"bytes \xff\xfe", "lone \xc3 byte"},
        {"line\nbreak", std::string(100000, 'x')},
    };
    for (const auto& [key, value] : entries) {
        store_->SetString(key, value);
    }
    const auto check = [&] {
        for (const auto& [key, value] : entries) {
            EXPECT_TRUE(store_->HasKey(key)) << key;
            EXPECT_EQ(store_->GetString(key, "default"), value) << key;
        }
        EXPECT_FALSE(store_->HasKey("nul"));
    };
    check();
    Reopen();
    check();
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, PreferencesStoreBehaviour, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(PreferencesStore, CreatesItsFolderAndOwnerOnlyFiles) {
    TempFolder folder;
    const fs::path file = folder.Path() / "nested" / "deeper" / "prefs.db";
    CapturedLog log;
    PreferencesStore store(file, log.log);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.File(), file);
    store.SetInt("a", 1);

    // Whatever SQLite keeps next to the store (its write-ahead log) must be owner-only too.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 1);
    EXPECT_THAT(log.lines, IsEmpty());
}

struct RefusalCase {
    std::string name;
    // Puts something at `file` that the store must refuse.
    std::function<void(const fs::path& file)> setup;
    std::string reason;
    // Applied after the snapshot; cases that rely on permissions are skipped for root, which ignores them.
    fs::perms mode = fs::perms::none;
};

void WriteStore(const fs::path& file) {
    Log log;
    PreferencesStore store(file, log);
    for (int i = 0; i < 5; ++i) {
        store.SetString("key" + std::to_string(i), std::string(8000, static_cast<char>('a' + i)));
    }
}

const RefusalCase kRefusalCases[] = {
    {"GarbageBytes",
     [](const fs::path& file) {
         std::string bytes;
         std::mt19937 random(7);
         for (int i = 0; i < 8192; ++i) {
             bytes += static_cast<char>(random());
         }
         WriteBytes(file, bytes);
     },
     "not a preferences store"},
    {"ShortTextFile", [](const fs::path& file) { WriteBytes(file, "volume=7\n"); },
     "not a preferences store"},
    {"TruncatedStore",
     [](const fs::path& file) {
         WriteStore(file);
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     "damaged"},
    {"Folder",
     [](const fs::path& file) {
         fs::create_directory(file);
         WriteBytes(file / "inside.txt", "keep me");
     },
     "folder"},
    {"NoReadPermission", [](const fs::path& file) { WriteStore(file); }, "cannot be opened",
     fs::perms::owner_write},
    {"ReadOnly", [](const fs::path& file) { WriteStore(file); }, "read-only", fs::perms::owner_read},
    {"ForeignDatabase",
     [](const fs::path& file) {
         ExecRaw(file,
                 "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ada', 10)");
     },
     "another program"},
    {"ForeignTableNamedEntries",
     [](const fs::path& file) {
         ExecRaw(file,
                 "CREATE TABLE entries(key TEXT PRIMARY KEY, value); INSERT INTO entries VALUES('a', 1)");
     },
     "another program"},
    {"StoreWithAnExtraTable",
     [](const fs::path& file) {
         WriteStore(file);
         ExecRaw(file, "PRAGMA journal_mode = DELETE; CREATE TABLE extra(x)");
     },
     "not those of a preferences store"},
    {"StoreWithAnEntryOutOfRange",
     [](const fs::path& file) {
         WriteStore(file);
         ExecRaw(file,
                 "PRAGMA journal_mode = DELETE; PRAGMA ignore_check_constraints = ON; "
                 "UPDATE entries SET kind = 0, int_value = 1 << 40, text_value = NULL WHERE key = 'key2'");
     },
     "damaged: CHECK constraint failed"},
    {"StoreOfAnUnknownVersion",
     [](const fs::path& file) {
         WriteStore(file);
         ExecRaw(file, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 99");
     },
     "unknown version (99)"},
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class PreferencesStoreRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PreferencesStoreRefusal, LogsOneErrorKeepsWorkingInMemoryAndLeavesTheFileAlone) {
    const RefusalCase& c = GetParam();
    if (c.mode != fs::perms::none && ::geteuid() == 0) {
        GTEST_SKIP() << "root ignores file permissions";
    }
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.db";
    c.setup(file);
    const auto before = Snapshot(folder.Path());
    if (c.mode != fs::perms::none) {
        fs::permissions(file, c.mode);
    }

    {
        CapturedLog log;
        PreferencesStore store(file, log.log);
        EXPECT_FALSE(store.IsPersistent());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, LogLevel::Error);
        EXPECT_THAT(log.lines[0].second, HasSubstr(file.string()));
        EXPECT_THAT(log.lines[0].second, HasSubstr(c.reason));

        EXPECT_FALSE(store.HasKey("key0"));
        store.SetInt("volume", 7);
        store.SetString("name", "Ada");
        store.DeleteKey("name");
        EXPECT_EQ(store.GetInt("volume"), 7);
        EXPECT_FALSE(store.HasKey("name"));
        EXPECT_EQ(log.lines.size(), 1u);
    }

    if (c.mode != fs::perms::none) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferencesStoreRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return info.param.name; });

TEST(PreferencesStore, ASecondStoreOnTheSameFileIsRefusedAsLocked) {
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.db";
    CapturedLog log;
    {
        PreferencesStore first(file, log.log);
        first.SetInt("a", 1);
        PreferencesStore second(file, log.log);
        EXPECT_FALSE(second.IsPersistent());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_THAT(log.lines[0].second, HasSubstr("in use"));
        second.SetInt("a", 2);
        first.SetInt("b", 3);
    }
    PreferencesStore reopened(file, log.log);
    EXPECT_TRUE(reopened.IsPersistent());
    EXPECT_EQ(reopened.GetInt("a"), 1);
    EXPECT_EQ(reopened.GetInt("b"), 3);
    EXPECT_EQ(log.lines.size(), 1u);
}

// A first start killed while setting the file up leaves pages and a journal behind; SQLite rolls that back to
// an empty file, which the next start must take as new rather than refuse as foreign.
TEST(PreferencesStore, AcceptsAFileWhoseFirstSetUpWasInterrupted) {
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.db";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // A tiny cache forces the uncommitted pages out to the file before the kill.
        sqlite3_exec(
            db,
            "PRAGMA cache_size = 1; BEGIN; CREATE TABLE entries(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION "
            "ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO entries SELECT randomblob(1000) FROM n",
            nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(fs::file_size(file), 0u);
    ASSERT_TRUE(fs::exists(folder.Path() / "prefs.db-journal"));

    CapturedLog log;
    {
        PreferencesStore store(file, log.log);
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("a", 1);
    }
    PreferencesStore reopened(file, log.log);
    EXPECT_EQ(reopened.GetInt("a"), 1);
    EXPECT_THAT(log.lines, IsEmpty());
}

// Lowers the file size limit for this process while alive, so writes past `bytes` fail like a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    sighandler_t previousHandler_ = nullptr;
};

TEST(PreferencesStore, AFailedWriteLogsOneErrorAndChangesNothing) {
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.db";
    CapturedLog log;
    // The limit sits above the write-ahead log's preallocated size, which a small write never passes.
    constexpr rlim_t kLimit = 4u << 20;
    const std::string big(2 * kLimit, 'x');
    {
        PreferencesStore store(file, log.log);
        store.SetString("name", "small");
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            ASSERT_LT(entry.file_size(), kLimit) << entry.path();
        }
        {
            const FileSizeLimit limit(kLimit);
            store.SetString("name", big);
            ASSERT_EQ(log.lines.size(), 1u);
            store.SetString("new", big);
            ASSERT_EQ(log.lines.size(), 2u);
            // Small writes still fit under the limit: the store keeps going after a failure.
            store.SetInt("after", 1);
        }
        EXPECT_EQ(log.lines[0].first, LogLevel::Error);
        EXPECT_THAT(log.lines[0].second, HasSubstr(file.string()));
        EXPECT_THAT(log.lines[0].second, HasSubstr("could not save \"name\""));
        EXPECT_EQ(store.GetString("name"), "small");
        EXPECT_FALSE(store.HasKey("new"));
        EXPECT_EQ(store.GetInt("after"), 1);
        EXPECT_EQ(log.lines.size(), 2u);
    }
    EXPECT_EQ(IntegrityCheck(file), "ok");
    PreferencesStore reopened(file, log.log);
    EXPECT_TRUE(reopened.IsPersistent());
    EXPECT_EQ(reopened.GetString("name"), "small");
    EXPECT_FALSE(reopened.HasKey("new"));
    EXPECT_EQ(reopened.GetInt("after"), 1);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(PreferencesStore, WritesToARemovedFileAreReportedNotClaimed) {
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.db";
    CapturedLog log;
    PreferencesStore store(file, log.log);
    store.SetInt("a", 1);
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        fs::remove(entry.path());
    }
    store.SetInt("a", 2);
    store.SetString("b", "text");
    store.DeleteKey("a");
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_THAT(log.lines[0].second, HasSubstr("moved or deleted"));
    EXPECT_THAT(log.lines[2].second, HasSubstr("could not delete \"a\""));
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.HasKey("b"));
}

// A child writes keys and acknowledges each write on a pipe once Set returns; it is killed at a random point.
// Every acknowledged write must be in the reopened store, and the file must be intact.
TEST(PreferencesStore, AKilledWriterLosesNoAcknowledgedWrite) {
    constexpr int kRounds = 10;
    constexpr int kMaxWrites = 1000;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto keyOf = [](int i) { return "key" + std::to_string(i); };
    const auto textOf = [](int i) { return "text '" + std::to_string(i) + "'"; };

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const fs::path file = folder.Path() / "prefs.db";
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child only touches the store and leaves with _exit, never through the test framework.
            ::close(acks[0]);
            Log log;
            PreferencesStore store(file, log);
            if (!store.IsPersistent()) {
                ::_exit(2);
            }
            for (int i = 0; i < kMaxWrites; ++i) {
                if (i % 2 == 0) {
                    store.SetInt(keyOf(i), i);
                } else {
                    store.SetString(keyOf(i), textOf(i));
                }
                const char ack = 1;
                if (::write(acks[1], &ack, 1) != 1) {
                    ::_exit(3);
                }
            }
            ::_exit(0);
        }
        ::close(acks[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 40)(random);
        int acknowledged = 0;
        char buffer[256];
        while (acknowledged < killAfter) {
            const ssize_t n = ::read(acks[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            acknowledged += static_cast<int>(n);
        }
        // Land the kill anywhere in the write cycle, not just right after an acknowledgement.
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
        ASSERT_GE(acknowledged, killAfter);
        ASSERT_LT(acknowledged, kMaxWrites);

        {
            CapturedLog log;
            PreferencesStore store(file, log.log);
            ASSERT_TRUE(store.IsPersistent());
            EXPECT_THAT(log.lines, IsEmpty());
            for (int i = 0; i < acknowledged; ++i) {
                if (i % 2 == 0) {
                    ASSERT_EQ(store.GetInt(keyOf(i), -1), i) << keyOf(i);
                } else {
                    ASSERT_EQ(store.GetString(keyOf(i)), textOf(i)) << keyOf(i);
                }
            }
            // The write in flight at the kill may or may not have landed; nothing after it can have.
            if (store.HasKey(keyOf(acknowledged))) {
                EXPECT_TRUE(acknowledged % 2 == 0
                                ? store.GetInt(keyOf(acknowledged), -1) == acknowledged
                                : store.GetString(keyOf(acknowledged)) == textOf(acknowledged));
            }
            EXPECT_FALSE(store.HasKey(keyOf(acknowledged + 1)));
        }
        EXPECT_EQ(IntegrityCheck(file), "ok");
    }
}

}  // namespace
