#include "engine/storage/PreferencesStore.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "support/RunUnprivileged.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PreferencesStore;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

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

    TempFolder folder_{"prefs-test"};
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
    TempFolder folder{"prefs-test"};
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
    // Applied to the file and to its folder after the snapshot. With either, the store runs as an
    // unprivileged user, as root ignores them.
    fs::perms mode = fs::perms::none;
    fs::perms folderMode = fs::perms::none;
    // A valid store that may not be written: its values are used, in memory only.
    bool keepsValues = false;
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
    {"ReadOnly", [](const fs::path& file) { WriteStore(file); }, "cannot be written (the file is read-only)",
     fs::perms::owner_read, fs::perms::none, true},
    {"ReadOnlyFolder", [](const fs::path& file) { WriteStore(file); },
     "cannot be written (its folder is read-only)", fs::perms::none,
     fs::perms::owner_read | fs::perms::owner_exec, true},
    {"EmptyFileInAReadOnlyFolder", [](const fs::path& file) { WriteBytes(file, ""); }, "cannot be set up",
     fs::perms::none, fs::perms::owner_read | fs::perms::owner_exec},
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

// What a store opened on a prepared file showed and did, in a form that crosses from a child process.
struct RefusalOutcome {
    bool persistent = true;
    std::vector<std::pair<LogLevel, std::string>> lines;
    bool savedValueKept = false;
    bool writesWork = false;
    size_t linesAfterWrites = 0;

    std::string Encode() const {
        std::string out = std::to_string(persistent) + std::to_string(savedValueKept) +
                          std::to_string(writesWork) + std::to_string(linesAfterWrites) + "\n";
        for (const auto& [level, text] : lines) {
            out += std::to_string(static_cast<int>(level)) + text + "\n";
        }
        return out;
    }
    static RefusalOutcome Decode(const std::string& text) {
        RefusalOutcome outcome;
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        outcome.persistent = line.at(0) == '1';
        outcome.savedValueKept = line.at(1) == '1';
        outcome.writesWork = line.at(2) == '1';
        outcome.linesAfterWrites = std::stoul(line.substr(3));
        while (std::getline(in, line)) {
            outcome.lines.emplace_back(static_cast<LogLevel>(line.at(0) - '0'), line.substr(1));
        }
        return outcome;
    }
};

RefusalOutcome OpenAndUse(const fs::path& file) {
    CapturedLog log;
    PreferencesStore store(file, log.log);
    RefusalOutcome outcome;
    outcome.persistent = store.IsPersistent();
    outcome.lines = log.lines;
    outcome.savedValueKept = store.GetString("key0") == std::string(8000, 'a');
    store.SetInt("volume", 7);
    store.SetString("name", "Ada");
    store.DeleteKey("name");
    store.SetString("key1", "changed");
    outcome.writesWork =
        store.GetInt("volume") == 7 && !store.HasKey("name") && store.GetString("key1") == "changed";
    outcome.linesAfterWrites = log.lines.size();
    return outcome;
}

class PreferencesStoreRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PreferencesStoreRefusal, LogsOneErrorKeepsWorkingInMemoryAndLeavesTheFileAlone) {
    const RefusalCase& c = GetParam();
    TempFolder folder{"prefs-test"};
    const fs::path file = folder.Path() / "prefs.db";
    c.setup(file);
    const auto before = Snapshot(folder.Path());
    const bool modes = c.mode != fs::perms::none || c.folderMode != fs::perms::none;
    if (modes) {
        GiveToUnprivilegedUser(folder.Path());
    }
    if (c.mode != fs::perms::none) {
        fs::permissions(file, c.mode);
    }
    if (c.folderMode != fs::perms::none) {
        fs::permissions(folder.Path(), c.folderMode);
    }

    RefusalOutcome outcome;
    if (modes) {
        const auto encoded = RunUnprivileged([&file] { return OpenAndUse(file).Encode(); });
        fs::permissions(folder.Path(), fs::perms::owner_all);
        if (!encoded) {
            GTEST_SKIP() << "root ignores file modes, and this process cannot give up root's privileges";
        }
        outcome = RefusalOutcome::Decode(*encoded);
    } else {
        outcome = OpenAndUse(file);
    }

    EXPECT_FALSE(outcome.persistent);
    ASSERT_EQ(outcome.lines.size(), 1u);
    EXPECT_EQ(outcome.lines[0].first, LogLevel::Error);
    EXPECT_THAT(outcome.lines[0].second, HasSubstr(file.string()));
    EXPECT_THAT(outcome.lines[0].second, HasSubstr(c.reason));
    EXPECT_EQ(outcome.savedValueKept, c.keepsValues);
    EXPECT_TRUE(outcome.writesWork);
    EXPECT_EQ(outcome.linesAfterWrites, 1u);

    if (c.mode != fs::perms::none) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferencesStoreRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return info.param.name; });

// One store per data folder: a second store there runs in memory only, from the saved values while the owner
// has changed nothing since it opened the file, from none once it has.
TEST(PreferencesStore, ASecondStoreOnTheFolderSaysSoAndSavesNothing) {
    TempFolder folder{"prefs-test"};
    const fs::path file = folder.Path() / "prefs.db";
    {
        Log quiet;
        PreferencesStore(file, quiet).SetInt("saved", 42);
    }
    CapturedLog log;
    {
        PreferencesStore first(file, log.log);
        ASSERT_TRUE(first.IsPersistent());
        PreferencesStore second(file, log.log);
        EXPECT_FALSE(second.IsPersistent());
        EXPECT_EQ(second.GetInt("saved"), 42);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_THAT(log.lines[0].second,
                    HasSubstr("is in use by another player: its saved preferences are used"));
        second.SetInt("a", 2);

        first.SetInt("a", 1);
        PreferencesStore third(folder.Path() / "other.db", log.log);
        EXPECT_FALSE(third.IsPersistent());
        PreferencesStore fourth(file, log.log);
        EXPECT_FALSE(fourth.IsPersistent());
        EXPECT_FALSE(fourth.HasKey("saved"));
        ASSERT_EQ(log.lines.size(), 3u);
        EXPECT_THAT(log.lines[2].second, HasSubstr("in use by another player, which has changes not yet"));
        first.SetInt("b", 3);
    }
    EXPECT_FALSE(fs::exists(folder.Path() / "other.db"));
    PreferencesStore reopened(file, log.log);
    EXPECT_TRUE(reopened.IsPersistent());
    EXPECT_EQ(reopened.GetInt("a"), 1);
    EXPECT_EQ(reopened.GetInt("b"), 3);
    EXPECT_EQ(log.lines.size(), 3u);
}

// Two processes opening one data folder at the same moment, on a fresh folder and on a saved store: exactly
// one owns it and saves, the other says so in one line, and the file stays whole.
TEST(PreferencesStore, TwoPlayersStartedAtOnceLeaveExactlyOneOwner) {
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder folder{"prefs-race"};
        const fs::path file = folder.Path() / "data" / "prefs.db";
        if (round % 2 == 1) {
            Log quiet;
            PreferencesStore(file, quiet).SetInt("saved", 7);
        }
        // Both start when the parent closes `start`, and each holds its store open until the parent closes
        // `release`, after both have reported: they overlap however the machine schedules them.
        int start[2];
        int release[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(release), 0);
        std::vector<std::pair<pid_t, int>> players;
        for (int i = 0; i < 2; ++i) {
            int report[2];
            ASSERT_EQ(::pipe(report), 0);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                ::close(release[1]);
                char go = 0;
                (void)!::read(start[0], &go, 1);
                CapturedLog log;
                PreferencesStore store(file, log.log);
                store.SetInt("player" + std::to_string(i), 1);
                std::string out = std::to_string(store.IsPersistent()) + std::to_string(log.lines.size());
                for (const auto& line : log.lines)
                    out += "\n" + line.second;
                (void)!::write(report[1], out.data(), out.size());
                ::close(report[1]);
                (void)!::read(release[0], &go, 1);
                ::_exit(0);
            }
            ::close(report[1]);
            players.emplace_back(pid, report[0]);
        }
        ::close(start[0]);
        ::close(start[1]);
        ::close(release[0]);
        std::vector<std::string> reports;
        for (const auto& player : players) {
            std::string out;
            char buffer[4096];
            for (ssize_t n; (n = ::read(player.second, buffer, sizeof buffer)) > 0;)
                out.append(buffer, static_cast<size_t>(n));
            ::close(player.second);
            reports.push_back(out);
        }
        ::close(release[1]);
        int owners = 0;
        std::string owner;
        for (size_t i = 0; i < players.size(); ++i) {
            const std::string& out = reports[i];
            int status = 0;
            ::waitpid(players[i].first, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
            ASSERT_GE(out.size(), 2u) << "round " << round;
            if (out.substr(0, 2) == "10") {
                ++owners;
                owner = "player" + std::to_string(i);
            } else {
                EXPECT_EQ(out.substr(0, 2), "01") << "round " << round << ": " << out;
                EXPECT_THAT(out, HasSubstr("in use by another player")) << "round " << round;
            }
        }
        ASSERT_EQ(owners, 1) << "round " << round;
        EXPECT_EQ(IntegrityCheck(file), "ok") << "round " << round;
        CapturedLog log;
        PreferencesStore after(file, log.log);
        EXPECT_TRUE(after.IsPersistent());
        EXPECT_EQ(after.GetInt(owner), 1) << "round " << round;
        EXPECT_EQ(after.HasKey("player0") + after.HasKey("player1"), 1) << "round " << round;
        EXPECT_EQ(after.GetInt("saved"), round % 2 == 1 ? 7 : 0) << "round " << round;
    }
}

// The store's file must be a file of its own: written through a link or a second name, a store would change
// a file elsewhere. Its folders are owner-only whatever the umask, as its files are.
TEST(PreferencesStore, RefusesALinkOrASecondNameAndMakesOwnerOnlyFolders) {
    TempFolder folder{"prefs-test"};
    const fs::path elsewhere = folder.Path() / "elsewhere.txt";
    WriteBytes(elsewhere, "");
    const fs::path other = folder.Path() / "other.txt";
    WriteBytes(other, "someone's notes");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* reason;
    };
    const Case cases[] = {
        {"symbolic link to an empty file", [&](const fs::path& f) { fs::create_symlink(elsewhere, f); },
         "it is a symbolic link"},
        {"dangling symbolic link", [&](const fs::path& f) { fs::create_symlink(folder.Path() / "none", f); },
         "it is a symbolic link"},
        {"hard link", [&](const fs::path& f) { fs::create_hard_link(other, f); }, "it has other names"},
    };
    for (const Case& c : cases) {
        const fs::path data = folder.Path() / c.name;
        fs::create_directories(data);
        const fs::path file = data / "prefs.db";
        c.plant(file);
        CapturedLog log;
        PreferencesStore store(file, log.log);
        store.SetInt("a", 1);
        EXPECT_FALSE(store.IsPersistent()) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_THAT(log.lines[0].second, HasSubstr(c.reason)) << c.name;
        EXPECT_EQ(ReadBytes(elsewhere), "") << c.name;
        EXPECT_EQ(ReadBytes(other), "someone's notes") << c.name;
        EXPECT_FALSE(fs::exists(folder.Path() / "none")) << c.name;
    }

    const mode_t previous = ::umask(0);
    {
        Log quiet;
        PreferencesStore store(folder.Path() / "new" / "deeper" / "prefs.db", quiet);
        EXPECT_TRUE(store.IsPersistent());
    }
    ::umask(previous);
    for (const fs::path& made : {folder.Path() / "new", folder.Path() / "new" / "deeper"}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

// A first start killed while setting the file up leaves pages and a journal behind; SQLite rolls that back to
// an empty file, which the next start must take as new rather than refuse as foreign.
TEST(PreferencesStore, AcceptsAFileWhoseFirstSetUpWasInterrupted) {
    TempFolder folder{"prefs-test"};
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
    TempFolder folder{"prefs-test"};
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
    TempFolder folder{"prefs-test"};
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

// The writes of the kill test: a seeded sequence that the writer child and the checking parent both produce,
// over a small pool of keys so that values are replaced and deleted as well as added. Texts are sometimes
// many pages long, so that commits span pages and the write-ahead log fills up to its checkpoints.
struct PoolWrite {
    enum Kind { kInt, kText, kDelete, kDeleteAll } kind = kInt;
    std::string key;
    int number = 0;
    std::string text;
};

using StoreModel = std::map<std::string, std::variant<int, std::string>>;

constexpr int kPoolKeys = 48;

std::string PoolKey(int i) {
    return "key " + std::to_string(i);
}

class PoolWrites {
  public:
    explicit PoolWrites(unsigned seed) : random_(seed) {}

    PoolWrite Next() {
        PoolWrite write;
        write.key = PoolKey(Uniform(0, kPoolKeys - 1));
        const int kind = Uniform(0, 99);
        if (kind < 40) {
            static constexpr int kEdges[] = {INT_MIN, INT_MAX, 0, -1};
            write.kind = PoolWrite::kInt;
            write.number = Uniform(0, 4) == 0 ? kEdges[Uniform(0, 3)] : Uniform(INT_MIN, INT_MAX);
        } else if (kind < 88) {
            const int size = Uniform(0, 19);
            const int length = size < 12   ? Uniform(0, 40)
                               : size < 18 ? Uniform(1000, 9000)
                                           : Uniform(20000, 60000);
            write.kind = PoolWrite::kText;
            write.text.resize(static_cast<size_t>(length));
            for (char& c : write.text) {
                c = static_cast<char>(Uniform(0, 255));
            }
        } else if (kind < 99) {
            write.kind = PoolWrite::kDelete;
        } else {
            write.kind = PoolWrite::kDeleteAll;
        }
        return write;
    }

  private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::mt19937 random_;
};

void Perform(PreferencesStore& store, const PoolWrite& write) {
    switch (write.kind) {
        case PoolWrite::kInt:
            store.SetInt(write.key, write.number);
            break;
        case PoolWrite::kText:
            store.SetString(write.key, write.text);
            break;
        case PoolWrite::kDelete:
            store.DeleteKey(write.key);
            break;
        case PoolWrite::kDeleteAll:
            store.DeleteAll();
            break;
    }
}

void Apply(StoreModel& model, const PoolWrite& write) {
    switch (write.kind) {
        case PoolWrite::kInt:
            model[write.key] = write.number;
            break;
        case PoolWrite::kText:
            model[write.key] = write.text;
            break;
        case PoolWrite::kDelete:
            model.erase(write.key);
            break;
        case PoolWrite::kDeleteAll:
            model.clear();
            break;
    }
}

// What the store holds under the pool's keys. The store does not say a value's kind: a key whose text
// reads back as either of two different defaults holds an integer.
StoreModel ReadPool(const PreferencesStore& store) {
    StoreModel model;
    for (int i = 0; i < kPoolKeys; ++i) {
        const std::string key = PoolKey(i);
        if (!store.HasKey(key)) {
            continue;
        }
        if (store.GetString(key, "a") == "a" && store.GetString(key, "b") == "b") {
            model[key] = store.GetInt(key);
        } else {
            model[key] = store.GetString(key);
        }
    }
    return model;
}

std::string Describe(const StoreModel& model) {
    std::string text = std::to_string(model.size()) + " keys:";
    for (const auto& [key, value] : model) {
        text += " [" + key + "] = ";
        text += value.index() == 0
                    ? std::to_string(std::get<int>(value))
                    : "text of " + std::to_string(std::get<std::string>(value).size()) + " bytes";
    }
    return text;
}

int64_t CountRows(const fs::path& file) {
    sqlite3* db = nullptr;
    int64_t rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            rows = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// A forked writer, killed and reaped when the test leaves early.
class KilledChild {
  public:
    explicit KilledChild(pid_t pid) : pid_(pid) {}
    ~KilledChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    // The child's wait status after SIGKILL (or after it ended by itself).
    int KillAndReap() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_;
};

int KillCount() {
    constexpr int kShortForm = 40;
    const char* text = std::getenv("CALLSIM_KILLS");
    if (text == nullptr || *text == '\0') {
        return kShortForm;
    }
    const int kills = std::atoi(text);
    return kills > 0 ? kills : kShortForm;
}

// A child opens the store and writes, acknowledging the open and then each write on a pipe once the call has
// returned; it is killed with SIGKILL at a random moment: while it opens the store (a new file, a file left
// by a killed writer, or a clean one) or between and during its writes. The parent then reopens the store
// through its own open path, which checks the file, and the store must hold exactly the acknowledged writes,
// plus the one in flight or not; the file must then pass SQLite's full integrity check.
// CALLSIM_KILLS=N sets the number of kills (scripts/crash-test.sh runs the long form).
TEST(PreferencesStore, AKilledWriterLosesNoAcknowledgedWrite) {
    using Clock = std::chrono::steady_clock;
    const int kills = KillCount();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    std::unique_ptr<TempFolder> folder;
    // What the store may hold: one state once checked, more after a round whose result went unchecked.
    std::vector<StoreModel> candidates;
    // The opens seen so far, by what they start from: a new file, a file a killed writer left as it was, or a
    // file checked since. A kill aimed at an open lands within the median time of its kind, which stray slow
    // syncs do not stretch.
    enum Start { kNewFile, kKilledWriter, kChecked };
    std::vector<Clock::duration> openTimes[3];
    bool checked = true;
    int killsInOpen = 0;
    int inFlightLanded = 0;
    int64_t acknowledgedTotal = 0;
    int mostAcknowledged = 0;

    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % 8 == 0) {
            folder = std::make_unique<TempFolder>();
            candidates = {StoreModel{}};
        }
        const fs::path file = folder->Path() / "prefs.db";
        const Start start = !fs::exists(file) ? kNewFile : checked ? kChecked : kKilledWriter;
        const unsigned roundSeed = seed + static_cast<unsigned>(round);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const auto forked = Clock::now();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child only touches the store and leaves with _exit, never through the test framework.
            ::close(pipeEnds[0]);
            Log log;
            PreferencesStore store(file, log);
            const char opened = 'o';
            if (!store.IsPersistent() || ::write(pipeEnds[1], &opened, 1) != 1) {
                ::_exit(2);
            }
            PoolWrites writes(roundSeed);
            for (;;) {
                Perform(store, writes.Next());
                const char ack = 'a';
                if (::write(pipeEnds[1], &ack, 1) != 1) {
                    ::_exit(3);
                }
            }
        }
        KilledChild child(pid);
        ::close(pipeEnds[1]);
        const int acks = pipeEnds[0];
        char buffer[256];
        bool opened = false;
        int acknowledged = 0;
        const auto count = [&](ssize_t n) {
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] == 'o') {
                    opened = true;
                } else {
                    ++acknowledged;
                }
            }
        };

        if (uniform(0, 2) == 0) {
            // Somewhere in the open: creating the file, setting it up, recovering a killed writer's log.
            std::vector<Clock::duration>& times = openTimes[start];
            Clock::duration median = std::chrono::milliseconds(2);
            if (!times.empty()) {
                std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
                median = times[times.size() / 2];
            }
            const auto upTo = std::chrono::duration_cast<std::chrono::microseconds>(median).count();
            std::this_thread::sleep_for(std::chrono::microseconds(uniform(0, static_cast<int>(upTo))));
        } else {
            // After a number of writes, and then anywhere in the next one or the one after.
            const int target = uniform(0, 9) == 0 ? uniform(0, 300) : uniform(0, 30);
            auto openedAt = forked;
            while (!opened || acknowledged < target) {
                const ssize_t n = ::read(acks, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                if (!opened) {
                    openedAt = Clock::now();
                    openTimes[start].push_back(openedAt - forked);
                }
                count(n);
            }
            const auto perWrite =
                acknowledged > 0 ? (Clock::now() - openedAt) / acknowledged : Clock::duration{};
            const auto upTo = std::chrono::duration_cast<std::chrono::microseconds>(2 * perWrite).count();
            std::this_thread::sleep_for(std::chrono::microseconds(uniform(0, static_cast<int>(upTo))));
        }
        const int status = child.KillAndReap();
        for (ssize_t n; (n = ::read(acks, buffer, sizeof buffer)) > 0;) {
            count(n);
        }
        ::close(acks);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << status;
        killsInOpen += opened ? 0 : 1;
        acknowledgedTotal += acknowledged;
        mostAcknowledged = std::max(mostAcknowledged, acknowledged);

        // Every acknowledged write is in, and the one in flight may be.
        std::vector<StoreModel> next;
        for (const StoreModel& base : candidates) {
            StoreModel state = base;
            if (opened) {
                PoolWrites writes(roundSeed);
                for (int i = 0; i < acknowledged; ++i) {
                    Apply(state, writes.Next());
                }
                StoreModel withInFlight = state;
                Apply(withInFlight, writes.Next());
                next.push_back(std::move(withInFlight));
            }
            next.push_back(std::move(state));
        }
        candidates = std::move(next);

        // Every third round goes unchecked, so that the next writer opens the file just as a killed one left
        // it and may be killed while recovering it.
        checked = !(round % 3 == 1 && round + 1 < kills && (round + 1) % 8 != 0);
        if (!checked) {
            continue;
        }
        {
            CapturedLog log;
            PreferencesStore store(file, log.log);
            ASSERT_TRUE(store.IsPersistent());
            ASSERT_THAT(log.lines, IsEmpty());
            const StoreModel held = ReadPool(store);
            const auto match = std::find(candidates.begin(), candidates.end(), held);
            ASSERT_NE(match, candidates.end())
                << "the store holds " << Describe(held) << "\nexpected " << Describe(candidates.back())
                << "\nafter " << acknowledged << " acknowledged writes (" << candidates.size()
                << " candidates)";
            // With the write in flight landed, the match is the first of its pair.
            inFlightLanded += opened && (match - candidates.begin()) % 2 == 0 ? 1 : 0;
            candidates = {*match};
        }
        ASSERT_EQ(IntegrityCheck(file), "ok");
        ASSERT_EQ(CountRows(file), static_cast<int64_t>(candidates.front().size()));
    }
    std::printf(
        "%d kills: %d during the open, %d while writing; %lld acknowledged writes (at most %d in one "
        "run), the write in flight landed %d times; no write lost, no file damaged\n",
        kills, killsInOpen, kills - killsInOpen, static_cast<long long>(acknowledgedTotal), mostAcknowledged,
        inFlightLanded);
}

}  // namespace
