#include "engine/prefs/sqlite_store.h"

#include "engine/base/app.h"
#include "engine/base/log.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";
// Never through a link: SQLite then refuses a link in place of the file, even one that leads
// nowhere, so the game cannot read, write or create a file outside its folder.
constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;

// Runs one statement that returns at most a single text row (the pragmas); `firstRow` gets
// it.
int RunOnce(sqlite3* db, const char* sql, std::string* firstRow) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && firstRow) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        firstRow->assign(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(s);
    return rc;
}

// The first line of an integrity report that names a problem (not the "*** in database"
// heading).
std::string FirstProblem(const std::string& report) {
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

SqliteStore::SqliteStore(std::string path, SqliteStoreTexts texts, SetUp setUp,
                         std::function<void()> beforeClose)
    : path_(std::move(path)),
      texts_(texts),
      setUp_(std::move(setUp)),
      beforeClose_(std::move(beforeClose)) {}

SqliteStore::~SqliteStore() {
    Close();
}

void SqliteStore::Open() {
    if (path_ == kMemoryPath) {
        OpenInMemory({});
        return;
    }
    if (path_.empty()) {
        // SQLite would make a private temporary file that vanishes on close.
        OpenInMemory("no file name given");
        return;
    }
    const std::string parent = std::filesystem::path(path_).parent_path().string();
    if (!parent.empty()) CreateDirectories(parent);  // logs its own failure
    if (IsSymlink(path_)) {
        // Refused as the saves and level files are; the flag above would refuse it too, but
        // with a reason nobody could read.
        OpenInMemory(std::string(FileExists(path_) ? "it is a link to another file"
                                                   : "it is a link that leads nowhere") +
                     "; stores are kept only as plain files in the game's folder");
        return;
    }
    // SQLite takes an empty file for a new database: whatever the store held is gone, which
    // deserves a word even though nothing is left to move aside.
    std::error_code sizeError;
    if (FileExists(path_) && std::filesystem::file_size(path_, sizeError) == 0 && !sizeError) {
        Debug::LogWarningf("%s: \"%s\" was empty; %s", texts_.name, path_.c_str(), texts_.fresh);
    }
    std::string reason;
    switch (TryOpen(path_.c_str(), reason)) {
        case SqliteOpen::Ok:
            return;
        case SqliteOpen::Damaged:
            Recover(reason);
            return;
        case SqliteOpen::Failed:
            OpenInMemory(reason);
            return;
    }
}

SqliteOpen SqliteStore::TryOpen(const char* file, std::string& reason) {
    const int rc = sqlite3_open_v2(file, &db_, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        reason = "open: " + ErrorText(rc);
        Close();
        return SqliteDamaged(rc) ? SqliteOpen::Damaged : SqliteOpen::Failed;
    }
    return Check(std::strcmp(file, kMemoryPath) == 0, reason);
}

SqliteOpen SqliteStore::Check(bool memory, std::string& reason) {
    auto fail = [&](int rc, const char* step) {
        reason = std::string(step) + ": " + sqlite3_errmsg(db_);
        Close();
        return SqliteDamaged(rc) ? SqliteOpen::Damaged : SqliteOpen::Failed;
    };
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game may be writing for a moment.
    sqlite3_busy_timeout(db_, 2000);

    // Opening succeeds on any file; damage shows in the first statement (not a database) or
    // only when pages are read, which the check does for every page.
    std::string check;
    int rc = RunOnce(db_, "PRAGMA quick_check(1)", &check);
    if (rc != SQLITE_ROW) return fail(rc, "integrity check");
    if (check != "ok") {
        reason = "integrity check: " + FirstProblem(check);
        Close();
        return SqliteOpen::Damaged;
    }

    if (!memory) {
        // WAL with synchronous=NORMAL: a commit costs one append, and survives the process
        // being killed (only a power cut can lose the last commits).
        std::string mode;
        rc = RunOnce(db_, "PRAGMA journal_mode=WAL", &mode);
        if (SqliteDamaged(rc)) return fail(rc, "journal mode");
        if (rc != SQLITE_ROW || mode != "wal") {
            Debug::LogWarningf("%s: \"%s\" cannot use write-ahead logging (%s)", texts_.name,
                               path_.c_str(),
                               rc == SQLITE_ROW ? mode.c_str() : sqlite3_errmsg(db_));
        }
        rc = RunOnce(db_, "PRAGMA synchronous=NORMAL", nullptr);
        if (SqliteDamaged(rc)) return fail(rc, "synchronous mode");
    }

    const SqliteOpen made = setUp_(db_, reason);
    if (made != SqliteOpen::Ok) Close();
    return made;
}

bool SqliteStore::CopyStoredValues() {
    // "immutable" reads the main file without the -shm file that a read-only folder cannot
    // hold.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + EscapeForUri(path_) + query;
        sqlite3* source = nullptr;
        int rc =
            sqlite3_open_v2(uri.c_str(), &source,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
        std::string check;
        if (rc == SQLITE_OK) rc = RunOnce(source, "PRAGMA quick_check(1)", &check);
        if (rc == SQLITE_ROW && check == "ok") {
            sqlite3_backup* backup = sqlite3_backup_init(db_, "main", source, "main");
            rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
            sqlite3_backup_finish(backup);
        }
        sqlite3_close(source);
        if (rc == SQLITE_DONE) return true;
    }
    return false;
}

void SqliteStore::OpenInMemory(const std::string& reason) {
    Close();
    inMemory_ = true;
    bool loaded = false;
    std::string why;
    // What a link leads to is not ours: it is not read either.
    if (startFromStoredValues_ && !reason.empty() && FileExists(path_) && !IsSymlink(path_)) {
        loaded = sqlite3_open_v2(kMemoryPath, &db_, kOpenFlags, nullptr) == SQLITE_OK &&
                 CopyStoredValues() && Check(true, why) == SqliteOpen::Ok;
        if (!loaded) Close();
    }
    if (!reason.empty()) {
        Debug::LogErrorf("%s: cannot open \"%s\" (%s); %s%s", texts_.name, path_.c_str(),
                         reason.c_str(), texts_.inMemory,
                         loaded ? ", starting from the stored ones" : "");
    }
    if (!loaded && TryOpen(kMemoryPath, why) != SqliteOpen::Ok) {
        Debug::LogErrorf("%s: cannot create a store in memory: %s", texts_.name, why.c_str());
    }
}

void SqliteStore::Close() {
    if (beforeClose_) beforeClose_();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void SqliteStore::Recover(const std::string& reason) {
    Close();
    std::string error;
    const std::optional<std::string> aside = MoveDatabaseAside(path_, error);
    if (!aside) {
        OpenInMemory(reason + "; " + error);
        return;
    }
    Debug::LogErrorf("%s: \"%s\" was damaged (%s); moved it to \"%s\" and %s", texts_.name,
                     path_.c_str(), reason.c_str(), aside->c_str(), texts_.fresh);
    std::string again;
    if (TryOpen(path_.c_str(), again) != SqliteOpen::Ok) OpenInMemory(again);
}

std::string SqliteStore::ErrorText(int rc) const {
    return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
}

}  // namespace engine
