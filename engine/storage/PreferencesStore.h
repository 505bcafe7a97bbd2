#pragma once
// The preferences store: a persistent key-value store of integers and texts, kept in one SQLite file.
// Usage:
//   engine::PreferencesStore prefs(folder / "preferences.db", log);
//   prefs.SetInt("volume", 7);
//   int volume = prefs.GetInt("volume", 10);
//
// Durability: every Set/Delete is one SQLite transaction (WAL journal, synchronous=FULL), so once it returns
// the change survives a killed process or a power loss. The write-ahead log beside the file ("-wal") is
// sized once and kept across sessions, so a commit overwrites blocks already on disk and costs one
// fdatasync with no file-system journal commit; it is folded into the file every 256 writes and at close,
// after which the file alone holds every value.
//
// Reads come from a cache loaded at open. A write that SQLite refuses (disk full, file removed, I/O error)
// changes nothing: the key keeps its previous value in the cache and in the file, and one error line says so.
// The cache never claims a value the file does not hold.
//
// A file that is not a valid store (not SQLite, corrupt, a foreign database, unreadable, a folder, held by
// another store) is left exactly as it is: one error line names the file and the reason, and the store keeps
// working in memory only (IsPersistent() false). A valid store that may not be written (a read-only file or
// folder) is read, then left alone: its values are used, one error line says that changes will not be saved,
// and the store keeps working in memory only from those values.
//
// One store per data folder: the first store to open a file there locks the folder (flock) and owns it for as
// long as it is open; the file is also held exclusively by SQLite. Another store on that folder (a second
// player started at the same moment, say) says so in one error line and runs in memory only, with the values
// saved in the file when the owner has changed nothing since it opened it, else with none.
//
// The store file must be a file of its own: a symbolic link, or a file with other names (hard links), is
// refused rather than written through.
//
// Texts are UTF-8 byte strings of any content (quotes, NUL bytes, the empty key); they reach SQLite only as
// bound parameters. Main-thread object, neither copyable nor movable.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/log/Log.h"

struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

namespace engine {

class PreferencesStore {
  public:
    // Opens or creates the store file (its folder is created if missing, a new file gets owner-only 0600
    // permissions). Falls back to memory only, with one error line, when the file cannot be used.
    PreferencesStore(const std::filesystem::path& file, Log& log);
    // A store that lives in memory only.
    explicit PreferencesStore(Log& log);
    ~PreferencesStore();

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The default when the key is absent or holds a text.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // The default when the key is absent or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // Both replace whatever the key held, integer or text.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    bool IsPersistent() const { return db_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
    using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
    using Value = std::variant<int, std::string>;

    // Each returns an empty string on success, else the reason the file cannot serve as the store. readOnly
    // is set for a valid store that may be read but not written: its entries are loaded, nothing is prepared.
    std::string Open(bool& readOnly);
    // Takes the data folder for this store; false when another store holds it.
    bool LockFolder();
    // For a folder another store holds: reads the file as it was last saved, when that is all there is.
    std::string ReadHeldStore(bool& readOnly);
    std::string Validate(bool& readOnly);
    std::string LoadEntries();
    std::string PrepareStatements();
    // Sizes the write-ahead log once so commits overwrite it in place; at close, folds it into the file and
    // empties it. Neither is needed for correctness, so a failure of either changes nothing else.
    void PrepareWriteAhead();
    void RetireWriteAhead();
    sqlite3_file* WalFile() const;

    // Runs one prepared write (bound with result bindRc) in its own transaction; false, after one error line,
    // when it did not commit.
    bool RunWrite(sqlite3_stmt* stmt, int bindRc, std::string_view what);

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, Value, std::less<>> entries_;
    // The locked data folder (-1 when not held) and whether another store holds it.
    int folderLock_ = -1;
    bool heldElsewhere_ = false;
    // The members below are set only while the store is persistent; statements are finalized before the db.
    DbPtr db_;
    StmtPtr setInt_;
    StmtPtr setText_;
    StmtPtr delete_;
    StmtPtr deleteAll_;
};

}  // namespace engine
