// Opening a game store's SQLite file, the same way for every store (preferences, the desktop
// leaderboards): the integrity check, write-ahead logging, a damaged file moved aside and a
// fresh one made, and a store in memory when no file can be opened at all. The store brings
// its schema and statements through the set-up hook.
#pragma once

#include "engine/prefs/sqlite_files.h"

#include <functional>
#include <string>

struct sqlite3;

namespace engine {

enum class SqliteOpen { Ok, Damaged, Failed };

// What a store says in its log lines.
struct SqliteStoreTexts {
    // The log lines' first word ("preferences").
    const char* name;
    // Said when the store falls back to memory ("settings are kept in memory until the game
    // quits").
    const char* inMemory;
    // Said after a damaged file was moved aside ("started with fresh settings").
    const char* fresh;
};

class SqliteStore {
  public:
    // Makes the store's tables and statements on a checked connection; Damaged when the file
    // holds tables of our names that are not ours. `reason` says why on failure.
    using SetUp = std::function<SqliteOpen(sqlite3* db, std::string& reason)>;

    // `path` ":memory:" keeps the store in memory. Nothing opens before Open().
    SqliteStore(std::string path, SqliteStoreTexts texts, SetUp setUp,
                std::function<void()> beforeClose = {});
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // After a failed open, a file that can still be read (a read-only folder) is copied into
    // the store in memory, so the game starts from what was stored.
    void StartFromStoredValues(bool on) { startFromStoredValues_ = on; }

    // Opens or creates the file (parent folders made); on damage moves it aside and starts a
    // fresh one; when nothing can be opened, keeps the store in memory. Every outcome is
    // logged except a clean open.
    void Open();
    void Close();

    sqlite3* Db() const { return db_; }
    const std::string& Path() const { return path_; }
    bool InMemory() const { return inMemory_; }

    // Runs `body`, which returns a SQLite result code; a damaged database is replaced and the
    // body run once more. On any other failure `failed` gets the error's text. True on
    // success.
    template <class Body, class Failed>
    bool Run(Body&& body, Failed&& failed) {
        for (int attempt = 0;; ++attempt) {
            if (!db_) return false;
            const int rc = body();
            if (SqliteSucceeded(rc)) return true;
            if (SqliteDamaged(rc) && attempt == 0 && !inMemory_) {
                Recover(ErrorText(rc));
                continue;
            }
            failed(ErrorText(rc).c_str());
            return false;
        }
    }

  private:
    // Opens `file` and checks it; on failure the connection is closed and `reason` says why.
    SqliteOpen TryOpen(const char* file, std::string& reason);
    // Checks the open connection, sets it up and runs the store's set-up.
    SqliteOpen Check(bool memory, std::string& reason);
    // Switches to a store in memory, logging `reason` unless it is empty.
    void OpenInMemory(const std::string& reason);
    // Copies the readable, healthy database at path_ into the open connection.
    bool CopyStoredValues();
    // Moves the damaged file (with its -wal and -shm) aside and starts a fresh one.
    void Recover(const std::string& reason);
    std::string ErrorText(int rc) const;

    std::string path_;
    SqliteStoreTexts texts_;
    SetUp setUp_;
    std::function<void()> beforeClose_;
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    bool startFromStoredValues_ = false;
};

}  // namespace engine
