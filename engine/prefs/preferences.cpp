/*
 * Maps each key-value call onto one of five prepared SQLite statements over a single table. The
 * constructor hands the store two callbacks, one that creates the table and prepares the
 * statements and one that finalizes them, then opens it. Each read or write passes a body to Run,
 * which binds its parameters, steps, resets and returns the SQLite code. Reads start from the
 * default and overwrite it only when a row of the right type comes back, so a failure needs no
 * separate path.
 */
#include "engine/prefs/preferences.h"

#include "engine/base/log.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";

// STRICT keeps an integer an integer and a text a text (no affinity conversions): "12" stored
// as text stays text, so GetInt cannot mistake it for a number.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") STRICT, WITHOUT ROWID";

// Indexed by the Statement enum: entries must stay in the order kSelect, kExists, kUpsert,
// kDelete, kDeleteAll, or calls would run the wrong SQL.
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
    // Checked before the cast to int, since a negative length would make SQLite read up to a
    // terminator that a view need not have.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // An empty view may have a null data pointer, which SQLite would bind as NULL: a lookup would
    // then match no row and an insert would break NOT NULL.
    return sqlite3_bind_text(s, index, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

Preferences* Preferences::current_ = nullptr;

Preferences::Preferences() : Preferences(kMemoryPath) {}

Preferences::Preferences(std::string path)
    : store_(std::move(path),
             {"preferences", "settings are kept in memory until the game quits",
              "started with fresh settings"},
             [this](sqlite3* db, std::string& reason) { return Prepare(db, reason); },
             [this] { FinalizeStatements(); }) {
    current_ = this;
    // The file may still be readable where it cannot be written (a read-only folder): then
    // the game starts from the stored values.
    store_.StartFromStoredValues(true);
    store_.Open();
}

Preferences::~Preferences() {
    store_.Close();
    // An older instance destroyed after a newer one was made leaves the newer one current.
    if (current_ == this) current_ = nullptr;
}

SqliteOpen Preferences::Prepare(sqlite3* db, std::string& reason) {
    int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = std::string("schema: ") + sqlite3_errmsg(db);
        return SqliteDamaged(rc) ? SqliteOpen::Damaged : SqliteOpen::Failed;
    }
    for (int i = 0; i < kStatementCount; ++i) {
        rc = sqlite3_prepare_v3(db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT,
                                &statements_[i], nullptr);
        if (rc != SQLITE_OK) {
            // The message is taken first, while it still describes the failed prepare. A foreign
            // prefs table gets past IF NOT EXISTS above and first fails here, on its missing
            // columns.
            reason = std::string("statements: ") + sqlite3_errmsg(db);
            // A table named prefs without our columns is not our database.
            if ((rc & 0xFF) == SQLITE_ERROR) rc = SQLITE_NOTADB;
            return SqliteDamaged(rc) ? SqliteOpen::Damaged : SqliteOpen::Failed;
        }
    }
    return SqliteOpen::Ok;
}

void Preferences::FinalizeStatements() {
    for (sqlite3_stmt*& s : statements_) {
        sqlite3_finalize(s);
        // Nulling makes a repeated call harmless, as finalizing null does nothing; this also
        // covers a Prepare that stopped halfway.
        s = nullptr;
    }
}

template <class Body>
bool Preferences::Run(const char* what, std::string_view key, Body&& body) {
    // The body can run twice, so it must be repeatable and fetch its statement from statements_
    // inside the lambda: replacing the database prepares new ones.
    return store_.Run(body, [&](const char* error) {
        Debug::LogWarningf("preferences: cannot %s \"%.*s\": %s", what,
                           static_cast<int>(key.size()), key.data(), error);
    });
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    int result = defaultValue;
    bool outOfRange = false;
    Run("read", key, [&] {
        sqlite3_stmt* s = statements_[kSelect];
        int rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
            const std::int64_t v = sqlite3_column_int64(s, 0);
            // For example, a stored 3000000000 exceeds 2147483647, so the default is returned and
            // the warning follows after Run.
            if (v >= INT_MIN && v <= INT_MAX) {
                result = static_cast<int>(v);
            } else {
                outOfRange = true;
            }
        }
        // Reset ends the read and allows the next bind. It keeps the old bindings, which point at
        // caller memory, so each use must bind again before stepping.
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
            // Copied before the reset, which invalidates the column's pointer. Taking the byte
            // count keeps any embedded zero bytes.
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
        // A text too long to bind skips the step, so the old value stays.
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
        // A row counts whatever its type, so a key can exist while GetInt still answers its
        // default.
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
        // Deleting a missing key also ends in SQLITE_DONE, just like a real deletion.
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    });
}

void Preferences::DeleteAll() {
    // "every key" only fills the key's place in the warning; this statement has no parameters to
    // bind.
    Run("delete", "every key", [&] {
        sqlite3_stmt* s = statements_[kDeleteAll];
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    });
}

}  // namespace engine
