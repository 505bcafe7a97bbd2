#include "engine/storage/PreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Marks the file as ours in the SQLite header, so a foreign database is told apart before anything is
// written.
constexpr int kApplicationId = 0x43505246;
constexpr int kSchemaVersion = 1;
enum Kind { kIntKind = 0, kTextKind = 1 };

// Compared verbatim with the text SQLite keeps in sqlite_schema, so keep it a single exact statement.
constexpr const char* kCreateTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, "
    "text_value TEXT, CHECK(typeof(key) = 'text'), CHECK((kind = 0 AND typeof(int_value) = 'integer' AND "
    "int_value BETWEEN -2147483648 AND 2147483647 AND text_value IS NULL) OR (kind = 1 AND "
    "typeof(text_value) = 'text' AND int_value IS NULL))) WITHOUT ROWID";

// Long enough to ride out another store closing the file, short enough not to stall start-up.
constexpr int kBusyTimeoutMs = 250;

// The write-ahead log is folded into the file every this many pages, and is kept at least this long (plus
// spare room for a write that spans several pages) with its blocks written once. A commit then overwrites
// blocks the file system has already placed, so its one fdatasync flushes the data alone; a log that grows on
// every commit also costs a journal commit for its new size each time. A checkpoint every 256 writes stays
// out of the 99th percentile and keeps the log near 1 MiB.
constexpr int kCheckpointPages = 256;
constexpr int kSparePages = 32;
// The log's own layout: a header, then one frame header before each page.
constexpr sqlite3_int64 kWalHeaderBytes = 32;
constexpr sqlite3_int64 kWalFrameHeaderBytes = 24;

// Keys and paths go into one log line: control bytes are escaped and long keys shortened.
std::string Printable(std::string_view text, size_t limit = 80) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == limit) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Why SQLite refused, in words a player can act on, followed by SQLite's own message.
std::string SqliteReason(sqlite3* db, int rc) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (system != 0) {
        message += " (" + ErrnoText(system) + ")";
    }
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return "it is not a preferences store: " + message;
        case SQLITE_CORRUPT:
            return "it is damaged: " + message;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "it is in use by another program or another preferences store: " + message;
        case SQLITE_CANTOPEN:
            if (rc == SQLITE_CANTOPEN_SYMLINK) {
                return "it is a symbolic link, not a file of its own";
            }
            [[fallthrough]];
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "it cannot be opened: " + message;
        default:
            return message;
    }
}

// Makes a newly created directory entry survive a power loss.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Refused writes by mode or by a read-only file system; root passes the mode check, as it passes the writes.
bool IsReadOnly(const char* path) {
    return ::access(path, W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

bool FolderIsReadOnly(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return IsReadOnly(folder.empty() ? "." : folder.c_str());
}

// The log is kept beside the file after a clean close with its header zeroed: SQLite reads such a log as
// empty, so it holds nothing the file lacks.
bool IsRetiredLog(const fs::path& log) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(log, ec))) {
        return false;
    }
    const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::array<unsigned char, 32> header{};
    const ssize_t n = ::read(fd, header.data(), header.size());
    ::close(fd);
    return n >= 0 && std::all_of(header.begin(), header.begin() + n, [](unsigned char b) { return b == 0; });
}

bool HasSidecar(const fs::path& file) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path sidecar = file;
        sidecar += suffix;
        std::error_code ec;
        // Anything but a plain "not there" (such as a folder that may not be searched) counts as present.
        if (fs::symlink_status(sidecar, ec).type() != fs::file_type::not_found &&
            !(std::string_view(suffix) == "-wal" && IsRetiredLog(sidecar))) {
            return true;
        }
    }
    return false;
}

// The path part of a "file:" URI: every byte but the unreserved ones is percent-encoded.
std::string UriPath(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

// Runs SQL that takes no parameters (pragmas, transaction control); 0 on success, else the SQLite code.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The single integer a pragma such as application_id answers with.
bool QueryInt(sqlite3* db, const char* sql, int& out, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return false;
    }
    rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_ROW;
    if (ok) {
        out = sqlite3_column_int(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return ok;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The text outlives the statement run, and bindings are cleared right after it, so SQLite need not copy.
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

}  // namespace

void PreferencesStore::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void PreferencesStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

PreferencesStore::PreferencesStore(Log& log) : log_(log) {}

PreferencesStore::PreferencesStore(const std::filesystem::path& file, Log& log) : file_(file), log_(log) {
    // Reading a file marked for WAL makes SQLite create an empty -wal beside it; one that we made is removed
    // again if the file is refused, so a refused file's folder is left as it was.
    std::vector<fs::path> newSidecars;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path sidecar = file_;
        sidecar += suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(sidecar, ec))) {
            newSidecars.push_back(std::move(sidecar));
        }
    }
    std::string reason;
    bool readOnly = false;
    try {
        reason = Open(readOnly);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!reason.empty() || readOnly) {
        setInt_.reset();
        setText_.reset();
        delete_.reset();
        deleteAll_.reset();
        db_.reset();
        if (!reason.empty()) {
            entries_.clear();
        }
        // A store that writes nothing owns nothing.
        if (folderLock_ >= 0) {
            ::close(folderLock_);
            folderLock_ = -1;
        }
        // Beside a store another player owns, the files are that player's, however new.
        for (const auto& sidecar : heldElsewhere_ ? std::vector<fs::path>() : newSidecars) {
            std::error_code ec;
            if (fs::is_regular_file(fs::symlink_status(sidecar, ec)) && fs::file_size(sidecar, ec) == 0 &&
                !ec) {
                fs::remove(sidecar, ec);
            }
        }
    }
    if (!reason.empty()) {
        log_.Error("Preferences store \"" + Printable(file_.string(), 4096) + "\" cannot be used: " + reason +
                   ". Preferences are kept in memory only; the file was not changed.");
    } else if (readOnly && heldElsewhere_) {
        log_.Error("Preferences store \"" + Printable(file_.string(), 4096) +
                   "\" is in use by another player: its saved preferences are used, but changes are kept in "
                   "memory only and will not be saved; the file was not changed.");
    } else if (readOnly) {
        const char* why = FolderIsReadOnly(file_) ? "its folder is read-only" : "the file is read-only";
        log_.Error("Preferences store \"" + Printable(file_.string(), 4096) + "\" cannot be written (" + why +
                   "): its saved preferences are used, but changes are kept in memory only and will not be "
                   "saved; the file was not changed.");
    }
}

PreferencesStore::~PreferencesStore() {
    if (db_) {
        RetireWriteAhead();
    }
    db_.reset();
    if (folderLock_ >= 0) {
        ::close(folderLock_);
    }
}

bool PreferencesStore::LockFolder() {
    const fs::path folder = file_.parent_path();
    folderLock_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderLock_ < 0) {
        // A folder that may not be listed cannot be locked; SQLite's own lock on the file still holds.
        return true;
    }
    if (::flock(folderLock_, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    ::close(folderLock_);
    folderLock_ = -1;
    return false;
}

std::string PreferencesStore::ReadHeldStore(bool& readOnly) {
    heldElsewhere_ = true;
    constexpr const char* kInUse = "it is in use by another player";
    std::error_code ec;
    const auto status = fs::symlink_status(file_, ec);
    // The owner may be setting up a new file: there is nothing saved to read yet.
    if (!fs::is_regular_file(status) || fs::file_size(file_, ec) == 0 || ec) {
        return kInUse;
    }
    // Changes the owner has made since it opened the file are in its write-ahead log, which only the owner
    // can read; the file alone is what was saved before, and stays as it is until the owner folds the log in.
    if (HasSidecar(file_)) {
        return std::string(kInUse) + ", which has changes not yet in the file";
    }
    const fs::path absolute = fs::absolute(file_, ec);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(("file:" + UriPath(absolute) + "?immutable=1").c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    db_.reset(raw);
    if (ec || rc != SQLITE_OK) {
        return kInUse;
    }
    readOnly = true;
    if (!Validate(readOnly).empty() || !LoadEntries().empty() || HasSidecar(file_)) {
        // Read while the owner was writing: none of it can be trusted.
        entries_.clear();
        return std::string(kInUse) + ", which has changes not yet in the file";
    }
    return {};
}

std::string PreferencesStore::Open(bool& readOnly) {
    std::error_code ec;
    // Not followed: a link would make the store write wherever it points.
    const fs::file_status status = fs::symlink_status(file_, ec);
    if (status.type() == fs::file_type::not_found) {
        const fs::path folder = file_.parent_path();
        // The folders about to be made, deepest first: each one's entry is flushed in its parent below.
        std::vector<fs::path> missing;
        for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path()) {
                break;
            }
        }
        for (auto created = missing.rbegin(); created != missing.rend(); ++created) {
            // Owner-only, as the files in it are, whatever the umask.
            if (::mkdir(created->c_str(), 0700) != 0 && errno != EEXIST) {
                return "its folder cannot be created: " + ErrnoText(errno);
            }
        }
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            return "its folder cannot be created: " + ErrnoText(ENOTDIR);
        }
        for (const auto& created : missing) {
            SyncFolder(created.parent_path());
        }
        if (!LockFolder()) {
            return ReadHeldStore(readOnly);
        }
        // Created here rather than by SQLite so it is owner-only from the first byte; SQLite gives its
        // journal files the same mode.
        const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return "it cannot be created: " + ErrnoText(errno);
        }
        ::close(fd);
        SyncFolder(folder);
    } else if (ec) {
        return "it cannot be examined: " + ec.message();
    } else if (status.type() == fs::file_type::directory) {
        return "it is a folder, not a file";
    } else if (status.type() == fs::file_type::symlink) {
        return "it is a symbolic link, not a file of its own";
    } else if (status.type() != fs::file_type::regular) {
        return "it is not a regular file";
    } else if (fs::hard_link_count(file_, ec) > 1) {
        // Its other names, wherever they are, would change with every write.
        return "it has other names (hard links), so it is not a file of its own";
    }

    if (folderLock_ < 0 && !LockFolder()) {
        return ReadHeldStore(readOnly);
    }

    // SQLite here reads "file:" names as URIs; an absolute path never starts that way.
    const fs::path absolute = fs::absolute(file_, ec);
    if (ec) {
        return "its full path cannot be determined: " + ec.message();
    }
    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    if ((IsReadOnly(file_.c_str()) || FolderIsReadOnly(file_)) && !HasSidecar(file_)) {
        // Read in the usual way, a store that may not be written fails: SQLite makes its write-ahead log
        // beside it even to read, and cannot take its exclusive lock on a file opened for reading. With no
        // log or journal there, the file alone holds every saved value, so it is read as a snapshot that
        // SQLite may neither lock nor change.
        readOnly = true;
        rc = sqlite3_open_v2(("file:" + UriPath(absolute) + "?immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    } else {
        // No SQLITE_OPEN_CREATE: the file exists by now, and SQLite must not make one behind our back.
        rc = sqlite3_open_v2(absolute.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    }
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        return SqliteReason(db_.get(), rc);
    }
    sqlite3_extended_result_codes(db_.get(), 1);

    if (std::string reason = Validate(readOnly); !reason.empty()) {
        return reason;
    }
    if (std::string reason = LoadEntries(); !reason.empty()) {
        return reason;
    }
    if (readOnly) {
        return {};
    }
    if (std::string reason = PrepareStatements(); !reason.empty()) {
        return reason;
    }
    PrepareWriteAhead();
    return {};
}

std::string PreferencesStore::Validate(bool& readOnly) {
    sqlite3* db = db_.get();
    // Until the file is known to be ours, closing must not checkpoint a foreign WAL into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // One store per file: the lock is held until close, so a second store cannot serve a stale cache. It also
    // keeps the WAL index in memory, so no -shm file appears next to the store.
    int rc = Exec(db, "PRAGMA locking_mode = EXCLUSIVE");
    if (rc != SQLITE_OK) {
        return SqliteReason(db, rc);
    }

    // SQLite falls back to reading a file it may not write. Its saved values are still the player's, so such
    // a store is checked and read like any other, and then nothing more is done to it.
    readOnly = sqlite3_db_readonly(db, "main") == 1;

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        return SqliteReason(db, rc);
    }
    StmtPtr checkOwner(check);
    rc = sqlite3_step(check);
    if (rc != SQLITE_ROW) {
        return SqliteReason(db, rc);
    }
    if (std::string result = ColumnText(check, 0); result != "ok") {
        return "it is damaged: " + Printable(result, 200);
    }
    checkOwner.reset();

    // Counted after quick_check, which has rolled back any transaction a crash interrupted.
    int pages = 0;
    int applicationId = 0;
    int version = 0;
    if (!QueryInt(db, "PRAGMA page_count", pages, rc) ||
        !QueryInt(db, "PRAGMA application_id", applicationId, rc) ||
        !QueryInt(db, "PRAGMA user_version", version, rc)) {
        return SqliteReason(db, rc);
    }
    sqlite3_stmt* schema = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &schema, nullptr);
    if (rc != SQLITE_OK) {
        return SqliteReason(db, rc);
    }
    StmtPtr schemaOwner(schema);
    int objects = 0;
    bool schemaMatches = true;
    while ((rc = sqlite3_step(schema)) == SQLITE_ROW) {
        ++objects;
        schemaMatches = schemaMatches && ColumnText(schema, 0) == "table" &&
                        ColumnText(schema, 1) == "entries" && ColumnText(schema, 2) == kCreateTable;
    }
    if (rc != SQLITE_DONE) {
        return SqliteReason(db, rc);
    }
    schemaOwner.reset();

    // Only a file with nothing in it becomes a new store; any other database is someone else's.
    const bool isNew = pages == 0;
    if (isNew && readOnly) {
        return "it is read-only (no write permission), so it cannot be set up";
    }
    if (!isNew) {
        if (applicationId != kApplicationId) {
            return "it is a database of another program, not a preferences store";
        }
        if (version != kSchemaVersion) {
            return "it was written by an unknown version (" + std::to_string(version) + ") of the store";
        }
        if (objects != 1 || !schemaMatches) {
            return "its tables are not those of a preferences store";
        }
    }

    if (readOnly) {
        return {};
    }
    rc = Exec(db, "PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK) {
        return SqliteReason(db, rc);
    }
    if (isNew) {
        // Built in one rollback-journal transaction before WAL is on: a crash leaves either an empty file or
        // a complete store, never a marked file without its table.
        const std::string init = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                                 "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                                 "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT";
        rc = Exec(db, init.c_str());
        if (rc != SQLITE_OK) {
            std::string reason = "it cannot be set up: " + SqliteReason(db, rc);
            if (sqlite3_get_autocommit(db) == 0) {
                Exec(db, "ROLLBACK");
            }
            return reason;
        }
    }

    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &mode, nullptr);
    if (rc != SQLITE_OK) {
        return SqliteReason(db, rc);
    }
    StmtPtr modeOwner(mode);
    rc = sqlite3_step(mode);
    if (rc != SQLITE_ROW) {
        return "its write-ahead log cannot be enabled: " + SqliteReason(db, rc);
    }
    if (ColumnText(mode, 0) != "wal") {
        return "its write-ahead log cannot be enabled";
    }
    modeOwner.reset();

    // Ours now: fold the WAL back into the file at close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

std::string PreferencesStore::LoadEntries() {
    sqlite3* db = db_.get();
    sqlite3_stmt* raw = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM entries", -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        return SqliteReason(db, rc);
    }
    StmtPtr stmt(raw);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::string key = ColumnText(raw, 0);
        const int kind = sqlite3_column_int(raw, 1);
        // The table's checks (which quick_check verified) make these hold; should one slip through, the file
        // is refused rather than guessed at.
        if (kind == kIntKind && sqlite3_column_type(raw, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(raw, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                return "its entry \"" + Printable(key) + "\" holds an integer out of range";
            }
            entries_.emplace(std::move(key), static_cast<int>(value));
        } else if (kind == kTextKind && sqlite3_column_type(raw, 3) == SQLITE_TEXT) {
            entries_.emplace(std::move(key), ColumnText(raw, 3));
        } else {
            return "its entry \"" + Printable(key) + "\" has an unexpected form";
        }
    }
    if (rc != SQLITE_DONE) {
        return SqliteReason(db, rc);
    }
    return {};
}

std::string PreferencesStore::PrepareStatements() {
    const struct {
        StmtPtr& stmt;
        const char* sql;
    } statements[] = {
        {setInt_, "REPLACE INTO entries(key, kind, int_value, text_value) VALUES(?1, 0, ?2, NULL)"},
        {setText_, "REPLACE INTO entries(key, kind, int_value, text_value) VALUES(?1, 1, NULL, ?2)"},
        {delete_, "DELETE FROM entries WHERE key = ?1"},
        {deleteAll_, "DELETE FROM entries"},
    };
    for (const auto& entry : statements) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), entry.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        entry.stmt.reset(raw);
        if (rc != SQLITE_OK) {
            return SqliteReason(db_.get(), rc);
        }
    }
    return {};
}

// SQLite's own handle on the log, so writes to it go through the same descriptor and locks as SQLite's; null
// when the log is not open.
sqlite3_file* PreferencesStore::WalFile() const {
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK ||
        wal == nullptr || wal->pMethods == nullptr) {
        return nullptr;
    }
    return wal;
}

void PreferencesStore::PrepareWriteAhead() {
    sqlite3* db = db_.get();
    // Kept at its size across sessions rather than deleted at close and regrown block by block. No size
    // limit: SQLite would otherwise cut it back after each checkpoint, and to nothing at close.
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    int pageSize = 0;
    int rc = SQLITE_OK;
    if (Exec(db, "PRAGMA journal_size_limit = -1") != SQLITE_OK ||
        Exec(db, ("PRAGMA wal_autocheckpoint = " + std::to_string(kCheckpointPages)).c_str()) != SQLITE_OK ||
        !QueryInt(db, "PRAGMA page_size", pageSize, rc) || pageSize <= 0) {
        return;
    }
    sqlite3_file* wal = WalFile();
    sqlite3_int64 size = 0;
    if (wal == nullptr || wal->pMethods->xFileSize(wal, &size) != SQLITE_OK) {
        return;
    }
    const sqlite3_int64 wanted =
        kWalHeaderBytes + (kCheckpointPages + kSparePages) * (kWalFrameHeaderBytes + pageSize);
    if (size >= wanted) {
        return;
    }
    // Zeros only past the current end: SQLite reads no further than its last valid frame, and a frame of
    // zeros is never valid. Written, not fallocated: ext4 marks fallocated blocks unwritten, and the first
    // write into each would again need a journal commit. A failure leaves a log that grows as it is used.
    static constexpr char kZeros[64 * 1024] = {};
    for (sqlite3_int64 at = size; at < wanted;) {
        const int chunk = static_cast<int>(std::min<sqlite3_int64>(sizeof kZeros, wanted - at));
        if (wal->pMethods->xWrite(wal, kZeros, chunk, at) != SQLITE_OK) {
            return;
        }
        at += chunk;
    }
    wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
}

void PreferencesStore::RetireWriteAhead() {
    // SQLite folds the log into the file at close either way; doing it here first tells whether it all went
    // in. Only then is the log's header cleared: the log stays for the next session, but holds nothing a copy
    // of the file alone would miss, and its old frames can never be replayed onto a file put in its place.
    int logPages = -1;
    int foldedPages = -1;
    if (sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &foldedPages) !=
            SQLITE_OK ||
        logPages <= 0 || logPages != foldedPages) {
        return;
    }
    sqlite3_file* wal = WalFile();
    static constexpr char kNoHeader[kWalHeaderBytes] = {};
    if (wal != nullptr && wal->pMethods->xWrite(wal, kNoHeader, sizeof kNoHeader, 0) == SQLITE_OK) {
        wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
    }
}

bool PreferencesStore::RunWrite(sqlite3_stmt* stmt, int bindRc, std::string_view what) {
    sqlite3* db = db_.get();
    std::string reason;
    int moved = 0;
    if (bindRc != SQLITE_OK) {
        reason = SqliteReason(db, bindRc);
    } else if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0) {
        // Writes to a removed file would "succeed" into an inode nobody will ever read again.
        reason = "the file was moved or deleted while in use";
    } else {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            reason = SqliteReason(db, rc);
        }
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (reason.empty()) {
        return true;
    }
    // A statement outside a transaction rolls itself back; this covers an error that left one open.
    if (sqlite3_get_autocommit(db) == 0) {
        Exec(db, "ROLLBACK");
    }
    log_.Error("Preferences store \"" + Printable(file_.string(), 4096) + "\": could not " +
               std::string(what) + ": " + reason + ". The stored value is unchanged.");
    return false;
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return defaultValue;
    }
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return std::string(defaultValue);
    }
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void PreferencesStore::SetInt(std::string_view key, int value) {
    if (db_) {
        int rc = BindText(setInt_.get(), 1, key);
        if (rc == SQLITE_OK) {
            rc = sqlite3_bind_int(setInt_.get(), 2, value);
        }
        if (!RunWrite(setInt_.get(), rc, "save \"" + Printable(key) + "\"")) {
            return;
        }
    }
    if (const auto it = entries_.find(key); it != entries_.end()) {
        it->second = value;
    } else {
        entries_.emplace(std::string(key), value);
    }
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    if (db_) {
        // A bind fails for a text beyond SQLite's length limit.
        int rc = BindText(setText_.get(), 1, key);
        if (rc == SQLITE_OK) {
            rc = BindText(setText_.get(), 2, value);
        }
        if (!RunWrite(setText_.get(), rc, "save \"" + Printable(key) + "\"")) {
            return;
        }
    }
    if (const auto it = entries_.find(key); it != entries_.end()) {
        it->second = std::string(value);
    } else {
        entries_.emplace(std::string(key), std::string(value));
    }
}

bool PreferencesStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

void PreferencesStore::DeleteKey(std::string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return;  // The file cannot hold a key the cache lacks.
    }
    if (db_) {
        if (!RunWrite(delete_.get(), BindText(delete_.get(), 1, key), "delete \"" + Printable(key) + "\"")) {
            return;
        }
    }
    entries_.erase(it);
}

void PreferencesStore::DeleteAll() {
    if (entries_.empty()) {
        return;
    }
    if (db_ && !RunWrite(deleteAll_.get(), SQLITE_OK, "delete all entries")) {
        return;
    }
    entries_.clear();
}

}  // namespace engine
