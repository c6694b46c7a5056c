/*
 * Stores keyed integers and texts in one SQLite table, with a fixed set of prepared statements
 * over a single connection. Opening runs from Open through TryOpen to Setup, whose verdict picks
 * the next step: Damaged leads to Recover and a fresh file, Failed to OpenInMemory. The public
 * reads, writes and deletes each hand a small lambda to Run, which retries once after a recovery
 * and otherwise logs. They share db_, statements_ and inMemory_; Close clears the first two, so it
 * must come before any reopening.
 */
#include "engine/prefs/preferences.h"

#include "engine/base/app.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/prefs/sqlite_files.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";
// NOMUTEX drops SQLite's lock on the connection, so one thread at a time may use the store.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// STRICT keeps an integer an integer and a text a text (no affinity conversions): "12" stored
// as text stays text, so GetInt cannot mistake it for a number.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") STRICT, WITHOUT ROWID";

// Indexed by the Statement enum, so the order here must match it: select, exists, upsert, delete,
// delete all. The upsert replaces the value in place, whichever of the two types the key held
// before.
constexpr const char* kStatementSql[] = {
    "SELECT value FROM prefs WHERE key = ?1",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// The key and value live in the caller's memory for the whole statement, so SQLite need not
// copy them.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // An empty view may carry a null pointer, which SQLite would bind as NULL: a lookup would then
    // match nothing and a write would break NOT NULL. The literal "" binds an empty text instead.
    return sqlite3_bind_text(s, index, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs one statement that returns at most a single text row (the pragmas); `firstRow` gets
// it.
int RunOnce(sqlite3* db, const char* sql, std::string* firstRow) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && firstRow) {
        // The text belongs to the statement and dies with sqlite3_finalize, so it is copied first.
        const unsigned char* text = sqlite3_column_text(s, 0);
        firstRow->assign(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(s);
    return rc;
}

// The first line of an integrity report that names a problem (not the "*** in database"
// heading).
std::string FirstProblem(const std::string& report) {
    // For "*** in database main ***\nPage 3: never used" the first line ends at 24, start moves to
    // 25 and the second line is returned. A report made only of headings comes back whole.
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        if (report.compare(start, 3, "***") != 0) return report.substr(start, end - start);
        start = end + 1;
    }
    return report;
}

// A file path as the path part of a "file:" address.
std::string EscapeForUri(const std::string& path) {
    std::string out;
    for (char c : path) {
        // These three would be read as an escape, the start of the query or the start of a
        // fragment: "a#b" becomes "a%23b". The percent sign itself must be escaped, or a name
        // holding "%23" would be decoded into another name.
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

Preferences* Preferences::current_ = nullptr;

Preferences::Preferences() : path_(kMemoryPath) {
    current_ = this;
    OpenInMemory({});
}

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    current_ = this;
    Open();
}

Preferences::~Preferences() {
    Close();
    // A newer instance may have taken over current_; destroying the older one must not clear it.
    if (current_ == this) current_ = nullptr;
}

void Preferences::Open() {
    if (path_ == kMemoryPath) {
        OpenInMemory({});
        return;
    }
    if (path_.empty()) {
        // SQLite would make a private temporary file that vanishes on close.
        OpenInMemory("no file name given");
        return;
    }
    std::string parent = std::filesystem::path(path_).parent_path().string();
    if (!parent.empty()) CreateDirectories(parent);  // logs its own failure
    std::string reason;
    switch (TryOpen(path_.c_str(), reason)) {
        case OpenResult::Ok:
            return;
        case OpenResult::Damaged:
            Recover(reason);
            return;
        case OpenResult::Failed:
            OpenInMemory(reason);
            return;
    }
}

Preferences::OpenResult Preferences::TryOpen(const char* file, std::string& reason) {
    const int rc = sqlite3_open_v2(file, &db_, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        // The message is read before Close because it lives in the connection. SQLite normally
        // hands back a connection even when opening fails, and that one must be closed too; it is
        // null only when none could be allocated.
        reason = std::string("open: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        Close();
        return SqliteDamaged(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return Setup(std::strcmp(file, kMemoryPath) == 0, reason);
}

Preferences::OpenResult Preferences::Setup(bool memory, std::string& reason) {
    // Ends a failed setup: copies the message while the connection still exists, closes it with
    // any statements already prepared, then sorts the code into Damaged or Failed.
    auto fail = [&](int rc, const char* step) {
        reason = std::string(step) + ": " + sqlite3_errmsg(db_);
        Close();
        return SqliteDamaged(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game may be writing for a moment.
    sqlite3_busy_timeout(db_, 2000);

    // Opening succeeds on any file; damage shows in the first statement (not a database) or
    // only when pages are read, which the check does for every page.
    std::string check;
    // The argument 1 stops the check at the first problem. A healthy database answers one row,
    // "ok"; another code means the check itself could not run, for example because the file stayed
    // locked past the timeout.
    int rc = RunOnce(db_, "PRAGMA quick_check(1)", &check);
    if (rc != SQLITE_ROW) return fail(rc, "integrity check");
    if (check != "ok") {
        reason = "integrity check: " + FirstProblem(check);
        Close();
        return OpenResult::Damaged;
    }

    // A database in memory cannot use WAL, so asking for it would only log a needless warning.
    if (!memory) {
        // WAL with synchronous=NORMAL: a commit costs one append, and survives the process
        // being killed (only a power cut can lose the last commits).
        std::string mode;
        rc = RunOnce(db_, "PRAGMA journal_mode=WAL", &mode);
        if (SqliteDamaged(rc)) return fail(rc, "journal mode");
        // SQLite answers with the mode actually in force, so a refusal can arrive as a normal row
        // naming another mode. The store still works then, hence a warning and not a failure; only
        // damage stops the setup.
        if (rc != SQLITE_ROW || mode != "wal") {
            Debug::LogWarningf("preferences: \"%s\" cannot use write-ahead logging (%s)",
                               path_.c_str(),
                               rc == SQLITE_ROW ? mode.c_str() : sqlite3_errmsg(db_));
        }
        rc = RunOnce(db_, "PRAGMA synchronous=NORMAL", nullptr);
        if (SqliteDamaged(rc)) return fail(rc, "synchronous mode");
    }

    // The table must exist before the statements are prepared, since preparing them resolves its
    // name and columns.
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    for (int i = 0; i < kStatementCount; ++i) {
        rc = sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT,
                                &statements_[i], nullptr);
        if (rc != SQLITE_OK) {
            // A table named prefs without our columns is not our database.
            if ((rc & 0xFF) == SQLITE_ERROR) rc = SQLITE_NOTADB;
            return fail(rc, "statements");
        }
    }
    return OpenResult::Ok;
}

bool Preferences::CopyStoredValues() {
    // The file may still be readable where it cannot be written (a read-only folder): then
    // the game starts from the stored values. "immutable" reads the main file without the
    // -shm file that a read-only folder cannot hold.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + EscapeForUri(path_) + query;
        sqlite3* source = nullptr;
        int rc =
            sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string check;
        if (rc == SQLITE_OK) rc = RunOnce(source, "PRAGMA quick_check(1)", &check);
        // A failed check leaves rc at SQLITE_ROW, which is not SQLITE_DONE, so the loop goes on to
        // the next way of opening. Only a completed backup counts as success.
        if (rc == SQLITE_ROW && check == "ok") {
            sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main");
            // The -1 copies all pages in one step. The backup overwrites the whole destination,
            // which is why the caller runs Setup after this copy and not before.
            rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
            sqlite3_backup_finish(backup);
        }
        // Closed on failure as well, since a failed open can still leave a connection; closing
        // null does nothing.
        sqlite3_close(source);
        if (rc == SQLITE_DONE) return true;
    }
    return false;
}

void Preferences::OpenInMemory(const std::string& reason) {
    Close();
    // Never set back to false, so from here on Run does not try to recover the file at path_.
    inMemory_ = true;
    bool loaded = false;
    std::string why;
    if (!reason.empty() && FileExists(path_)) {
        // The order matters: an empty connection, then the stored pages, then the checks and
        // statements on top of them. If one step fails, the half-made store is closed and a blank
        // one is opened below.
        loaded = sqlite3_open_v2(kMemoryPath, &db_, kOpenFlags, nullptr) == SQLITE_OK &&
                 CopyStoredValues() && Setup(true, why) == OpenResult::Ok;
        if (!loaded) Close();
    }
    if (!reason.empty()) {
        Debug::LogErrorf(
            "preferences: cannot open \"%s\" (%s); settings are kept in memory "
            "until the game quits%s",
            path_.c_str(), reason.c_str(), loaded ? ", starting from the stored ones" : "");
    }
    // If even this fails, db_ stays null; Run then returns false at once and reads give their
    // defaults.
    if (!loaded && TryOpen(kMemoryPath, why) != OpenResult::Ok) {
        Debug::LogErrorf("preferences: cannot create a store in memory: %s", why.c_str());
    }
}

void Preferences::Close() {
    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // some. Nulling the pointers lets Close run again without harm, as the failure paths do.
    for (sqlite3_stmt*& s : statements_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void Preferences::Recover(const std::string& reason) {
    // The connection must let go of the file before it is renamed.
    Close();
    std::string error;
    const std::optional<std::string> aside = MoveDatabaseAside(path_, error);
    if (!aside) {
        OpenInMemory(reason + "; " + error);
        return;
    }
    Debug::LogErrorf(
        "preferences: \"%s\" was damaged (%s); moved it to \"%s\" and started "
        "with fresh settings",
        path_.c_str(), reason.c_str(), aside->c_str());
    std::string again;
    // A fresh file that fails too goes straight to memory, whatever the cause, so recovery cannot
    // loop.
    if (TryOpen(path_.c_str(), again) != OpenResult::Ok) OpenInMemory(again);
}

template <class Body>
bool Preferences::Run(const char* what, std::string_view key, Body&& body) {
    // The body may run twice, so it must fetch its statement from statements_ inside the lambda:
    // Recover finalizes the old ones and prepares new ones. A retried write lands in the fresh
    // database, and a retried read finds no key there.
    for (int attempt = 0;; ++attempt) {
        if (!db_) return false;
        const int rc = body();
        if (SqliteSucceeded(rc)) return true;
        if (SqliteDamaged(rc) && attempt == 0 && !inMemory_) {
            // The message becomes a std::string before the call, so it outlives the connection
            // that Recover closes.
            Recover(sqlite3_errmsg(db_));
            continue;
        }
        // The key is a view with no terminating zero, so its length is passed along.
        Debug::LogWarningf("preferences: cannot %s \"%.*s\": %s", what,
                           static_cast<int>(key.size()), key.data(), sqlite3_errmsg(db_));
        return false;
    }
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    int result = defaultValue;
    bool outOfRange = false;
    Run("read", key, [&] {
        sqlite3_stmt* s = statements_[kSelect];
        int rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        // The type is tested first, because SQLite would otherwise convert a text to a number.
        if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
            // Read as 64 bits so that a large value is noticed: 3000000000 is above INT_MAX and
            // gives the default, where a 32-bit read would yield -1294967296.
            const std::int64_t v = sqlite3_column_int64(s, 0);
            if (v >= INT_MIN && v <= INT_MAX) {
                result = static_cast<int>(v);
            } else {
                outOfRange = true;
            }
        }
        // Resetting ends the statement's read and readies it for the next call. The old binding
        // stays, but each use binds its key again before stepping.
        sqlite3_reset(s);
        return rc;
    });
    if (outOfRange) {
        Debug::LogWarningf(
            "preferences: \"%.*s\" holds a number outside the 32-bit range; "
            "using the default",
            static_cast<int>(key.size()), key.data());
    }
    return result;
}

void Preferences::SetInt(std::string_view key, int value) {
    Run("write", key, [&] {
        sqlite3_stmt* s = statements_[kUpsert];
        int rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 2, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    });
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    std::string result(defaultValue);
    Run("read", key, [&] {
        sqlite3_stmt* s = statements_[kSelect];
        int rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            // Copied before the reset, which invalidates the pointer. The byte count keeps zero
            // bytes inside the text; it is asked for after sqlite3_column_text, so it measures the
            // UTF-8 form.
            result.assign(reinterpret_cast<const char*>(text),
                          static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        }
        sqlite3_reset(s);
        return rc;
    });
    return result;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Run("write", key, [&] {
        sqlite3_stmt* s = statements_[kUpsert];
        int rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = BindText(s, 2, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    });
}

bool Preferences::HasKey(std::string_view key) {
    bool found = false;
    Run("read", key, [&] {
        sqlite3_stmt* s = statements_[kExists];
        int rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        // True for a key of either type; a failed read leaves it false, the same answer as a
        // missing key.
        found = rc == SQLITE_ROW;
        sqlite3_reset(s);
        return rc;
    });
    return found;
}

void Preferences::DeleteKey(std::string_view key) {
    Run("delete", key, [&] {
        sqlite3_stmt* s = statements_[kDelete];
        int rc = BindText(s, 1, key);
        // Deleting a missing key also ends in SQLITE_DONE and so counts as success.
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    });
}

void Preferences::DeleteAll() {
    // "every key" only fills the key's place in the log message; this statement has no parameters
    // to bind.
    Run("delete", "every key", [&] {
        sqlite3_stmt* s = statements_[kDeleteAll];
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    });
}

}  // namespace engine
