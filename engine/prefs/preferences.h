// The preferences store: small integers and texts by key (settings, progress, counters) in a
// SQLite database that commits every write at once, so nothing is lost when the game is
// killed. A damaged database file is moved aside and replaced by a fresh one; any other
// failure (disk full, read-only folder) is logged and the call answers its default. When no
// file can be opened at all, the store keeps its values in memory until the game quits.
//
// One live instance, reachable through Current(); game thread only.
#pragma once

#include "engine/prefs/sqlite_store.h"

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
  public:
    // A store that lives in memory only (tests, tools).
    Preferences();
    // Opens or creates the database at `path`, creating missing parent folders.
    explicit Preferences(std::string path);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The instance made last and not yet destroyed, or nullptr.
    static Preferences* Current() { return current_; }

    // The integer stored under `key`, or `defaultValue` when the key is missing, holds a text,
    // or holds a number outside the 32-bit range (logged).
    int GetInt(std::string_view key, int defaultValue = 0);
    // Stores an integer under `key`, replacing whatever the key held.
    void SetInt(std::string_view key, int value);
    // The text stored under `key`, or `defaultValue` when the key is missing or holds an
    // integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // Stores a text under `key`, replacing whatever the key held.
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The database file, or ":memory:" for a store in memory.
    const std::string& Path() const { return store_.Path(); }
    // True when the values live in memory only (asked for, or because no file could be
    // opened).
    bool InMemory() const { return store_.InMemory(); }

  private:
    enum Statement { kSelect, kExists, kUpsert, kDelete, kDeleteAll, kStatementCount };

    // The table and the statements on a checked connection.
    SqliteOpen Prepare(sqlite3* db, std::string& reason);
    void FinalizeStatements();
    // Runs `body`, which returns a SQLite result code; a damaged database is replaced and the
    // body run once more. Other failures are logged with `what` and `key`. True on success.
    template <class Body>
    bool Run(const char* what, std::string_view key, Body&& body);

    static Preferences* current_;
    sqlite3_stmt* statements_[kStatementCount] = {};
    SqliteStore store_;
};

}  // namespace engine
